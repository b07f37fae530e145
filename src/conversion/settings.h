// Connection settings: which databases a run touches and how it logs in.
#pragma once

#include <filesystem>
#include <string>

namespace conversion {

struct ConnectionSettings {
  std::string source_database;  // file path (embedded engine) or host:path
  std::string target_database;
  std::string user;
  std::string password;  // never printed, logged or shown
  std::string code_page = "windows-1252";
  // How long the run waits for target rows that another connection has changed and not yet
  // committed, before it fails saying so; 0 waits as long as it takes.
  unsigned lock_timeout_seconds = 30;
};

// The settings file in use: the user's own (~/.config/norva2kesto/norva2kesto.ini, following
// XDG_CONFIG_HOME) when it exists, otherwise the delivered one beside the executable.
std::filesystem::path UserSettingsFile();
std::filesystem::path DeliveredSettingsFile();
std::filesystem::path SettingsFileInUse();

// Reads [Source] Database, [Target] Database, [Connection] User, Password, CodePage, LockTimeout; a
// missing value keeps the default above. Then ISC_USER and ISC_PASSWORD, when set, override user
// and password, as Firebird's own tools do. A LockTimeout that is not a number of seconds throws
// std::invalid_argument naming the key.
ConnectionSettings LoadSettings(const std::filesystem::path& file);

}  // namespace conversion
