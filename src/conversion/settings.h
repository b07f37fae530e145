// Connection settings: which databases a run touches and how it logs in.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace conversion {

// Settings that cannot work: a settings file that cannot be read or holds something that is no
// setting, a value out of its range, a database name missing or not of this machine. The message
// names the file (or the option) and the key and says what to do. Thrown before anything is
// touched.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConnectionSettings {
  std::string source_database;  // file path (embedded engine) or host:path
  std::string target_database;
  std::string user;
  std::string password;  // never printed, logged or shown
  std::string code_page = "windows-1252";
  // How long the run waits for target rows that another connection has changed and not yet
  // committed, before it fails saying so; 0 waits as long as it takes.
  unsigned lock_timeout_seconds = 30;
  // Whether a run first checks the schema and every row, and changes nothing when a row would
  // fail. Off only for an operator who has just checked the same databases.
  bool check_before_run = true;
  // How many findings reports the default reports folder keeps; 0 keeps them all.
  int keep_reports = 30;
  // Whether the clearing statements may delete or change rows of other tables that refer to the
  // rows they delete ([Run] AllowCascade; RunOptions::allow_cascade).
  bool allow_cascade = false;
  // Whether a run backs the target up before its first change, and how many backups of one
  // target the default backup folder keeps.
  bool backup_before_run = true;
  unsigned backups_kept = 10;
  // One INSERT per row instead of several rows per round trip: only for measuring what packing
  // saves (the benchmark), since the results are the same. Set by NORVA2KESTO_ROW_AT_A_TIME=1.
  bool row_at_a_time = false;
  // Where each database name was set, for messages: "[Source] Database in '/x/norva2kesto.ini'",
  // or the command-line option that overrode it.
  std::string source_origin = "[Source] Database";
  std::string target_origin = "[Target] Database";
  // When no settings file exists: the files looked for, in order, which messages then name.
  std::vector<std::filesystem::path> looked_for;
  // What the operator should know and the run does not stop for, one sentence each, for stderr
  // and the window's status line: a settings file that holds a password and that other users can
  // read or that belongs to someone else, a key or section this program does not know.
  std::vector<std::string> warnings;
};

// The settings files: the user's own (~/.config/norva2kesto/norva2kesto.ini, following
// XDG_CONFIG_HOME), the machine's (norva2kesto/norva2kesto.ini in the configuration folder of the
// installation, /etc for a package) and the delivered one beside the executable.
std::filesystem::path UserSettingsFile();
std::filesystem::path SystemSettingsFile();
std::filesystem::path DeliveredSettingsFile();
// These three, in the order they are looked for: the user's, the machine's, the delivered one.
std::vector<std::filesystem::path> SettingsSearchPath();
// The first file of `search_path` (never empty) that exists; when none does, its last, which
// messages then name (the delivered file).
std::filesystem::path SettingsFileInUse(
    const std::vector<std::filesystem::path>& search_path = SettingsSearchPath());

// Reads [Source] Database, [Target] Database, [Connection] User, Password, CodePage, LockTimeout,
// [Run] Check, KeepReports, AllowCascade, Backup, KeepBackups; a missing value keeps the default
// above. Then ISC_USER and ISC_PASSWORD, when set, override user and password, as Firebird's own
// tools do, and NORVA2KESTO_ROW_AT_A_TIME=1 sets row_at_a_time. An absent file gives the defaults.
// Throws SettingsError for a file that exists but cannot be read (a folder, no permission), for a
// line that is neither a [section], a key=value setting, a comment nor blank, for a key set twice
// in its section, for a LockTimeout that is not a number of seconds, for a Check, an AllowCascade
// or a Backup that is not 1, 0, true or false, for a KeepReports that is not a number from 0 to
// 100000, for a KeepBackups that is not a number from 1 up, and for a CodePage the program cannot
// convert with. Keys and sections it does not know, and a password in a file that others can read,
// are warnings.
ConnectionSettings LoadSettings(const std::filesystem::path& file);
// The settings of SettingsFileInUse(search_path); when none of its files exists, the defaults
// with `looked_for` set.
ConnectionSettings LoadSettingsInUse(
    const std::vector<std::filesystem::path>& search_path = SettingsSearchPath());

// The databases and the user an operator chose in the window, written into `user_file` (the user's
// settings file): the other settings and comments of `file_in_use` (the file the settings were read
// from, the user's own or the one it replaces) are kept. The folder is created 0700 where it is
// missing, the file written 0600. Never a password: that stays out of every file. Throws
// SettingsError naming the file when it cannot be written.
void SaveDatabaseChoice(const std::filesystem::path& file_in_use,
                        const std::filesystem::path& user_file, const ConnectionSettings& chosen);

// Throws SettingsError when a database name is empty or is a Windows path ("C:\DADOS\x.fdb", which
// the client library would take for the host "C"), saying where to set a path of this machine,
// and when the source and the target are the same database: the same file (however it is
// named, on this machine) or the same host:path.
void CheckDatabaseNames(const ConnectionSettings& settings);
// The same for the target alone, for work that touches no source (a restore).
void CheckTargetName(const ConnectionSettings& settings);

}  // namespace conversion
