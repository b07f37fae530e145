#include "conversion/settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "conversion/ini_file.h"
#include "db/code_page.h"
#include "db/error.h"

namespace conversion {
namespace {

constexpr const char* kFileName = "norva2kesto.ini";

void Override(std::string& value, const std::optional<std::string>& setting) {
  if (setting) value = *setting;
}

std::string InFile(const std::filesystem::path& file) {
  return "Settings file '" + file.string() + "': ";
}

// A day at most: more is surely a typing mistake.
unsigned ParseSeconds(const std::string& text, const std::filesystem::path& file, const char* key) {
  constexpr unsigned kLongest = 24 * 60 * 60;
  unsigned seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      seconds > kLongest) {
    throw SettingsError(InFile(file) + "[Connection] " + key + "='" + text +
                        "' is not a number of seconds from 0 to " + std::to_string(kLongest));
  }
  return seconds;
}

// 1 or 0, as Windows programs write them, or true or false in any letter case.
bool ParseSwitch(const std::string& text, const std::filesystem::path& file, const char* section,
                 const char* key) {
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "1" || lower == "true") return true;
  if (lower == "0" || lower == "false") return false;
  throw SettingsError(InFile(file) + "[" + section + "] " + key + "='" + text +
                      "' is neither 1 (or true) nor 0 (or false)");
}

// The same check the connections make when they are set up, made here so that a code page that
// cannot work is reported with its file and key before anything is touched.
void CheckCodePage(const std::string& name, const std::filesystem::path& file) {
  try {
    db::CodePage code_page(name);
  } catch (const db::Error& error) {
    throw SettingsError(InFile(file) + "[Connection] CodePage='" + name +
                        "' cannot be used: " + error.what());
  }
}

// "C:\DADOS\x.fdb", "C:/DADOS/x.fdb" and "\\SERVIDOR\DADOS\x.fdb". A host name of more than one
// letter before the colon is a server ("srv:C:\DADOS\x.fdb" is a Windows server's path).
bool IsWindowsPath(const std::string& name) {
  const bool drive = name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     name[1] == ':' && (name[2] == '\\' || name[2] == '/');
  return drive || name.rfind("\\\\", 0) == 0;
}

void CheckDatabaseName(const char* which, const std::string& name, const std::string& origin) {
  if (name.empty()) {
    throw SettingsError("The " + std::string(which) + " database is not set (" + origin +
                        "): set it to a file path of this machine, or to host:path of a "
                        "Firebird server.");
  }
  if (IsWindowsPath(name)) {
    const std::string file_name = name.substr(name.find_last_of("\\/") + 1);
    throw SettingsError(
        "The " + std::string(which) + " database '" + name + "' (" + origin +
        ") is a Windows path, which this machine cannot open. Set it to a path of this machine "
        "(for example /dados/" +
        file_name + ") or to host:path of a Firebird server; your own settings belong in '" +
        UserSettingsFile().string() + "' (start from a copy of the delivered file).");
  }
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

std::filesystem::path SystemSettingsFile() {
  return std::filesystem::path(N2K_SYSCONFDIR) / "norva2kesto" / kFileName;
}

std::filesystem::path DeliveredSettingsFile() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::current_path() : executable.parent_path()) / kFileName;
}

std::vector<std::filesystem::path> SettingsSearchPath() {
  return {UserSettingsFile(), SystemSettingsFile(), DeliveredSettingsFile()};
}

std::filesystem::path SettingsFileInUse(const std::vector<std::filesystem::path>& search_path) {
  for (const std::filesystem::path& file : search_path) {
    if (std::filesystem::exists(file)) return file;
  }
  return search_path.back();
}

ConnectionSettings LoadSettings(const std::filesystem::path& file) {
  IniFile ini;
  try {
    ini = IniFile::Load(file);
  } catch (const std::runtime_error& error) {
    throw SettingsError(error.what());
  }
  if (!ini.StrayLines().empty()) {
    // The line itself is not repeated: it may be a password typed without its key.
    throw SettingsError(InFile(file) + "line " + std::to_string(ini.StrayLines().front()) +
                        " is neither a [section], a key=value setting nor a comment. Correct "
                        "it, or start again from a copy of the delivered file.");
  }
  ConnectionSettings settings;
  Override(settings.source_database, ini.Get("Source", "Database"));
  Override(settings.target_database, ini.Get("Target", "Database"));
  Override(settings.user, ini.Get("Connection", "User"));
  Override(settings.password, ini.Get("Connection", "Password"));
  Override(settings.code_page, ini.Get("Connection", "CodePage"));
  if (const auto lock_timeout = ini.Get("Connection", "LockTimeout")) {
    settings.lock_timeout_seconds = ParseSeconds(*lock_timeout, file, "LockTimeout");
  }
  if (const auto check = ini.Get("Run", "Check")) {
    settings.check_before_run = ParseSwitch(*check, file, "Run", "Check");
  }
  CheckCodePage(settings.code_page, file);
  settings.source_origin = "[Source] Database in '" + file.string() + "'";
  settings.target_origin = "[Target] Database in '" + file.string() + "'";
  if (const char* user = std::getenv("ISC_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("ISC_PASSWORD"); password && *password) {
    settings.password = password;
  }
  if (const char* row_at_a_time = std::getenv("NORVA2KESTO_ROW_AT_A_TIME")) {
    settings.row_at_a_time = std::string_view(row_at_a_time) == "1";
  }
  return settings;
}

void CheckDatabaseNames(const ConnectionSettings& settings) {
  CheckDatabaseName("source", settings.source_database, settings.source_origin);
  CheckDatabaseName("target", settings.target_database, settings.target_origin);
}

}  // namespace conversion
