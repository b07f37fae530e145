#include "conversion/settings.h"

#include <cstdlib>

#include "conversion/ini_file.h"

namespace conversion {
namespace {

constexpr const char* kFileName = "norva2kesto.ini";

void Override(std::string& value, const std::optional<std::string>& setting) {
  if (setting) value = *setting;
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
  if (const char* user = std::getenv("ISC_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("ISC_PASSWORD"); password && *password) {
    settings.password = password;
  }
  return settings;
}

}  // namespace conversion
