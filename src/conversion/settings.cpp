#include "conversion/settings.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "conversion/ini_file.h"

namespace conversion {
namespace {

constexpr const char* kFileName = "norva2kesto.ini";

void Override(std::string& value, const std::optional<std::string>& setting) {
  if (setting) value = *setting;
}

// A day at most: more is surely a typing mistake.
unsigned ParseSeconds(const std::string& text, const char* key) {
  constexpr unsigned kLongest = 24 * 60 * 60;
  unsigned seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      seconds > kLongest) {
    throw std::invalid_argument(std::string("[Connection] ") + key + "='" + text +
                                "' is not a number of seconds from 0 to " +
                                std::to_string(kLongest));
  }
  return seconds;
}

}  // namespace

std::filesystem::path UserSettingsFile() {
  std::filesystem::path folder;
  if (const char* config_home = std::getenv("XDG_CONFIG_HOME"); config_home && *config_home) {
    folder = config_home;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::filesystem::path(home) / ".config";
  } else {
    folder = std::filesystem::current_path();
  }
  return folder / "norva2kesto" / kFileName;
}

std::filesystem::path DeliveredSettingsFile() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : executable.parent_path()) / kFileName;
}

std::filesystem::path SettingsFileInUse() {
  std::filesystem::path user_file = UserSettingsFile();
  return std::filesystem::exists(user_file) ? user_file : DeliveredSettingsFile();
}

ConnectionSettings LoadSettings(const std::filesystem::path& file) {
  const IniFile ini = IniFile::Load(file);
  ConnectionSettings settings;
  Override(settings.source_database, ini.Get("Source", "Database"));
  Override(settings.target_database, ini.Get("Target", "Database"));
  Override(settings.user, ini.Get("Connection", "User"));
  Override(settings.password, ini.Get("Connection", "Password"));
  Override(settings.code_page, ini.Get("Connection", "CodePage"));
  if (const auto lock_timeout = ini.Get("Connection", "LockTimeout")) {
    settings.lock_timeout_seconds = ParseSeconds(*lock_timeout, "LockTimeout");
  }
  if (const char* user = std::getenv("ISC_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("ISC_PASSWORD"); password && *password) {
    settings.password = password;
  }
  return settings;
}

}  // namespace conversion
