#include "support/environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>

extern char** environ;

namespace testsupport {
namespace {

void Set(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

// What the caller may have set that the programs under test, Firebird's client or gettext read.
bool ChangesThePrograms(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "ISC_USER", "ISC_PASSWORD", "FIREBIRD_LOCK", "HOME", "LANG", "LANGUAGE", "QT_QPA_PLATFORM"};
  static constexpr std::string_view kPrefixes[] = {"NORVA2KESTO_", "N2K_STAND_IN_", "XDG_", "LC_"};
  for (std::string_view known : kNames) {
    if (name == known) return true;
  }
  for (std::string_view prefix : kPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// The home folder of one test program, removed when it ends (not when a child forked from it
// ends).
class OwnHome {
 public:
  OwnHome() : owner_(::getpid()) {
    std::string name = (std::filesystem::temp_directory_path() / "n2k-home-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~OwnHome() {
    std::error_code ignored;
    if (::getpid() == owner_) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  pid_t owner_;
  std::filesystem::path path_;
};

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  Set(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  Set(name_, old_);
}

void UseTestEnvironment() {
  // The offscreen platform with options a test's CTest entry gave it (a configured screen) stays.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string offscreen =
      platform != nullptr && std::string_view(platform).starts_with("offscreen:") ? platform
                                                                                  : "offscreen";
  std::vector<std::string> unwanted;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (ChangesThePrograms(name)) unwanted.emplace_back(name);
  }
  for (const std::string& name : unwanted) ::unsetenv(name.c_str());
  static const OwnHome home;
  ::setenv("HOME", home.Path().c_str(), 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("QT_QPA_PLATFORM", offscreen.c_str(), 1);
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string, std::less<>> variables;
  const auto add = [&](std::string_view entry) {
    const size_t equals = entry.find('=');
    variables[std::string(entry.substr(0, equals))] =
        equals == std::string_view::npos ? "" : std::string(entry.substr(equals + 1));
  };
  for (char** entry = environ; *entry != nullptr; ++entry) add(*entry);
  for (const std::string& entry : changes) add(entry);
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace testsupport
