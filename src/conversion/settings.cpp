#include "conversion/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "conversion/ini_file.h"
#include "db/code_page.h"
#include "db/error.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

constexpr const char* kFileName = "norva2kesto.ini";

void Override(std::string& value, const std::optional<std::string>& setting) {
  if (setting) value = *setting;
}

// A day at most: more is surely a typing mistake.
unsigned ParseSeconds(const std::string& text, const std::filesystem::path& file, const char* key) {
  constexpr unsigned kLongest = 24 * 60 * 60;
  unsigned seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      seconds > kLongest) {
    // The limit is a value to write into the file: plain digits, as the setting takes them.
    throw SettingsError(i18n::Format(
        i18n::Tr("Settings file '%1$s': [Connection] %2$s='%3$s' is not a number of seconds from "
                 "0 to %4$s"),
        {file.string(), key, text, std::to_string(kLongest)}));
  }
  return seconds;
}

int ParseReportCount(const std::string& text, const std::filesystem::path& file) {
  constexpr int kMost = 100000;
  int count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count < 0 ||
      count > kMost) {
    throw SettingsError(i18n::Format(
        i18n::Tr("Settings file '%1$s': [Run] KeepReports='%2$s' is not a number of reports from "
                 "0 (keep them all) to %3$s."),
        {file.string(), text, std::to_string(kMost)}));
  }
  return count;
}

unsigned ParseCount(const std::string& text, const std::filesystem::path& file, const char* section,
                    const char* key) {
  unsigned count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || count == 0) {
    throw SettingsError(
        i18n::Format(i18n::Tr("Settings file '%1$s': [%2$s] %3$s='%4$s' is not a number from 1 up"),
                     {file.string(), section, key, text}));
  }
  return count;
}

// 1 or 0, as Windows programs write them, or true or false in any letter case.
bool ParseSwitch(const std::string& text, const std::filesystem::path& file, const char* section,
                 const char* key) {
  std::string lower;
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "1" || lower == "true") return true;
  if (lower == "0" || lower == "false") return false;
  throw SettingsError(i18n::Format(
      i18n::Tr("Settings file '%1$s': [%2$s] %3$s='%4$s' is neither 1 (or true) nor 0 (or false)"),
      {file.string(), section, key, text}));
}

// The same check the connections make when they are set up, made here so that a code page that
// cannot work is reported with its file and key before anything is touched.
void CheckCodePage(const std::string& name, const std::filesystem::path& file) {
  try {
    db::CodePage code_page(name);
  } catch (const db::Error& error) {
    throw SettingsError(i18n::Format(
        i18n::Tr("Settings file '%1$s': [Connection] CodePage='%2$s' cannot be used: %3$s"),
        {file.string(), name, error.what()}));
  }
}

// The sections and keys of the settings file; [BugReport] is the send assistant's contact.
struct KnownSection {
  std::string_view name;
  std::vector<std::string_view> keys;
};
const std::vector<KnownSection>& KnownSections() {
  static const std::vector<KnownSection> known{
      {"Source", {"Database"}},
      {"Target", {"Database"}},
      {"Connection", {"User", "Password", "CodePage", "LockTimeout"}},
      {"Run", {"Check", "KeepReports", "AllowCascade", "Backup", "KeepBackups"}},
      {"BugReport", {"Name", "Email"}},
  };
  return known;
}

// A key set twice in one section (two [Connection] headers count as one section) leaves the
// operator not knowing which value is in use: neither is taken. The values are not repeated:
// one may be a password.
void RefuseRepeatedKeys(const IniFile& ini, const std::filesystem::path& file) {
  const std::vector<IniFile::Place> places = ini.Places();
  for (auto later = places.begin(); later != places.end(); ++later) {
    if (later->key.empty()) continue;
    const auto earlier = std::find_if(places.begin(), later, [&](const IniFile::Place& place) {
      return IniFile::SameName(place.section, later->section) &&
             IniFile::SameName(place.key, later->key);
    });
    if (earlier == later) continue;
    throw SettingsError(i18n::Format(
        i18n::Tr("Settings file '%1$s': [%2$s] %3$s is set twice, in line %4$s and in line %5$s. "
                 "Keep the one you mean and delete the other."),
        {file.string(), later->section, later->key, std::to_string(earlier->line),
         std::to_string(later->line)}));
  }
}

// A misspelt key or section is read as no setting at all, so the default silently applies.
void WarnOfUnknownSettings(const IniFile& ini, const std::filesystem::path& file,
                           std::vector<std::string>& warnings) {
  for (const IniFile::Place& place : ini.Places()) {
    const auto section = std::ranges::find_if(KnownSections(), [&](const KnownSection& known) {
      return IniFile::SameName(known.name, place.section);
    });
    const std::string line = std::to_string(place.line);
    if (section == KnownSections().end()) {
      // Told once, at its header; a key before the first header belongs to no section.
      if (place.key.empty()) {
        warnings.push_back(i18n::Format(
            i18n::Tr("Settings file '%1$s', line %2$s: the section [%3$s] is none this program "
                     "reads, and its settings are ignored. Check its spelling against the "
                     "delivered settings file."),
            {file.string(), line, place.section}));
      } else if (place.section.empty()) {
        warnings.push_back(i18n::Format(
            i18n::Tr("Settings file '%1$s', line %2$s: %3$s stands before the first [section] "
                     "and is ignored. Move it into its section."),
            {file.string(), line, place.key}));
      }
      continue;
    }
    if (place.key.empty()) continue;
    if (std::ranges::none_of(section->keys, [&](std::string_view key) {
          return IniFile::SameName(key, place.key);
        })) {
      warnings.push_back(i18n::Format(
          i18n::Tr("Settings file '%1$s', line %2$s: [%3$s] %4$s is no setting this program "
                   "reads, and it is ignored. Check its spelling against the delivered settings "
                   "file."),
          {file.string(), line, place.section, place.key}));
    }
  }
}

// The login name of the user `uid`, or nothing when the system knows none.
std::optional<std::string> OwnerName(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::nullopt;
  }
  return found->pw_name;
}

// A password in a file that other users can read, or whose owner can change it (and read it, and
// every other user with it), is a password they know.
void WarnOfAnExposedPassword(const std::filesystem::path& file,
                             std::vector<std::string>& warnings) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return;
  if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    warnings.push_back(
        i18n::Format(i18n::Tr("The settings file '%1$s' holds a password and other users can "
                              "read it (mode %2$s). Make it readable by you only: chmod 600 "
                              "'%1$s'."),
                     {file.string(), mode}));
  }
  if (status.st_uid != ::geteuid()) {
    const std::optional<std::string> owner = OwnerName(status.st_uid);
    warnings.push_back(i18n::Format(
        owner ? i18n::Tr("The settings file '%1$s' holds a password and belongs to the user %2$s. "
                         "Keep your password in a settings file of your own, readable by you "
                         "only: '%3$s' with chmod 600.")
              : i18n::Tr("The settings file '%1$s' holds a password and belongs to the user with "
                         "the number %2$s. Keep your password in a settings file of your own, "
                         "readable by you only: '%3$s' with chmod 600."),
        {file.string(), owner.value_or(std::to_string(status.st_uid)),
         UserSettingsFile().string()}));
  }
}

// "C:\DADOS\x.fdb", "C:/DADOS/x.fdb" and "\\SERVIDOR\DADOS\x.fdb". A host name of more than one
// letter before the colon is a server ("srv:C:\DADOS\x.fdb" is a Windows server's path).
bool IsWindowsPath(const std::string& name) {
  const bool drive = name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     name[1] == ':' && (name[2] == '\\' || name[2] == '/');
  return drive || name.rfind("\\\\", 0) == 0;
}

std::string QuotedList(const std::vector<std::filesystem::path>& files) {
  std::string list;
  for (const std::filesystem::path& file : files) {
    list += (list.empty() ? "'" : ", '") + file.string() + "'";
  }
  return list;
}

// `source`: the name is the source database's, else the target's.
void CheckDatabaseName(bool source, const std::string& name, const std::string& origin,
                       const std::vector<std::filesystem::path>& looked_for) {
  if (name.empty() && !looked_for.empty()) {
    throw SettingsError(i18n::Format(
        source ? i18n::Tr("The source database is not set, and no settings file was found "
                          "(looked for %1$s). Create '%2$s' and set there %3$s to a file path of "
                          "this machine, or to host:path of a Firebird server.")
               : i18n::Tr("The target database is not set, and no settings file was found "
                          "(looked for %1$s). Create '%2$s' and set there %3$s to a file path of "
                          "this machine, or to host:path of a Firebird server."),
        {QuotedList(looked_for), looked_for.front().string(), origin}));
  }
  if (name.empty()) {
    throw SettingsError(i18n::Format(
        source ? i18n::Tr("The source database is not set (%s): set it to a file path of this "
                          "machine, or to host:path of a Firebird server.")
               : i18n::Tr("The target database is not set (%s): set it to a file path of this "
                          "machine, or to host:path of a Firebird server."),
        {origin}));
  }
  if (IsWindowsPath(name)) {
    const std::string file_name = name.substr(name.find_last_of("\\/") + 1);
    throw SettingsError(i18n::Format(
        source ? i18n::Tr("The source database '%1$s' (%2$s) is a Windows path, which this "
                          "machine cannot open. Set it to a path of this machine (for example "
                          "/dados/%3$s) or to host:path of a Firebird server; your own settings "
                          "belong in '%4$s' (start from a copy of the delivered file).")
               : i18n::Tr("The target database '%1$s' (%2$s) is a Windows path, which this "
                          "machine cannot open. Set it to a path of this machine (for example "
                          "/dados/%3$s) or to host:path of a Firebird server; your own settings "
                          "belong in '%4$s' (start from a copy of the delivered file)."),
        {name, origin, file_name, UserSettingsFile().string()}));
  }
}

// host:path, or host/port:path: a database a server opens. A name that the checks above let
// through with a colon in it is one (a Windows drive letter is refused before).
bool OnServer(const std::string& name) {
  return name.find(':') != std::string::npos;
}

// A server's file cannot be looked at from here: the same text names the same database. Files of
// this machine are the same when they are one file (device and inode, through links and
// relative names), or, not existing yet, when their names resolve to the same path.
bool SameDatabase(const std::string& source, const std::string& target) {
  if (OnServer(source) || OnServer(target)) return source == target;
  struct stat source_status {};
  struct stat target_status {};
  if (::stat(source.c_str(), &source_status) == 0 && ::stat(target.c_str(), &target_status) == 0) {
    return source_status.st_dev == target_status.st_dev &&
           source_status.st_ino == target_status.st_ino;
  }
  const auto resolved = [](const std::string& name, std::error_code& error) {
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return error ? absolute : std::filesystem::weakly_canonical(absolute, error);
  };
  std::error_code source_error;
  std::error_code target_error;
  const std::filesystem::path source_path = resolved(source, source_error);
  const std::filesystem::path target_path = resolved(target, target_error);
  if (source_error || target_error) return source == target;
  return source_path == target_path;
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
    throw SettingsError(i18n::Format(
        i18n::Tr("Settings file '%1$s': line %2$s is neither a [section], a key=value setting nor "
                 "a comment. Correct it, or start again from a copy of the delivered file."),
        {file.string(), std::to_string(ini.StrayLines().front())}));
  }
  RefuseRepeatedKeys(ini, file);
  ConnectionSettings settings;
  WarnOfUnknownSettings(ini, file, settings.warnings);
  if (const auto password = ini.Get("Connection", "Password"); password && !password->empty()) {
    WarnOfAnExposedPassword(file, settings.warnings);
  }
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
  if (const auto keep = ini.Get("Run", "KeepReports")) {
    settings.keep_reports = ParseReportCount(*keep, file);
  }
  if (const auto allow_cascade = ini.Get("Run", "AllowCascade")) {
    settings.allow_cascade = ParseSwitch(*allow_cascade, file, "Run", "AllowCascade");
  }
  if (const auto backup = ini.Get("Run", "Backup")) {
    settings.backup_before_run = ParseSwitch(*backup, file, "Run", "Backup");
  }
  if (const auto kept = ini.Get("Run", "KeepBackups")) {
    settings.backups_kept = ParseCount(*kept, file, "Run", "KeepBackups");
  }
  CheckCodePage(settings.code_page, file);
  settings.source_origin = i18n::Format(i18n::Tr("[Source] Database in '%s'"), {file.string()});
  settings.target_origin = i18n::Format(i18n::Tr("[Target] Database in '%s'"), {file.string()});
  if (const char* user = std::getenv("ISC_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("ISC_PASSWORD"); password && *password) {
    settings.password = password;
  }
  if (const char* row_at_a_time = std::getenv("NORVA2KESTO_ROW_AT_A_TIME")) {
    settings.row_at_a_time = std::string_view(row_at_a_time) == "1";
  }
  return settings;
}

ConnectionSettings LoadSettingsInUse(const std::vector<std::filesystem::path>& search_path) {
  const std::filesystem::path file = SettingsFileInUse(search_path);
  ConnectionSettings settings = LoadSettings(file);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    settings.looked_for = search_path;
    settings.source_origin = "[Source] Database";
    settings.target_origin = "[Target] Database";
  }
  return settings;
}

void SaveDatabaseChoice(const std::filesystem::path& file_in_use,
                        const std::filesystem::path& user_file, const ConnectionSettings& chosen) {
  try {
    IniFile ini = IniFile::Load(file_in_use);
    ini.Set("Source", "Database", chosen.source_database);
    ini.Set("Target", "Database", chosen.target_database);
    ini.Set("Connection", "User", chosen.user);
    const std::filesystem::path folder = user_file.parent_path();
    if (!std::filesystem::exists(folder)) {
      std::filesystem::create_directories(folder);
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    ini.Save(user_file);
  } catch (const std::filesystem::filesystem_error& error) {
    throw SettingsError(i18n::Format(i18n::Tr("Cannot write the settings file '%s': %s"),
                                     {user_file.string(), error.code().message()}));
  } catch (const std::runtime_error& error) {  // naming the file already
    throw SettingsError(error.what());
  }
}

void CheckDatabaseNames(const ConnectionSettings& settings) {
  CheckDatabaseName(true, settings.source_database, settings.source_origin, settings.looked_for);
  CheckDatabaseName(false, settings.target_database, settings.target_origin, settings.looked_for);
  if (SameDatabase(settings.source_database, settings.target_database)) {
    throw SettingsError(i18n::Format(
        i18n::Tr("The source database '%1$s' (%2$s) and the target database '%3$s' (%4$s) are "
                 "the same database, and a run would empty the tables it reads. Set the source to "
                 "the Norva database and the target to the Kesto database."),
        {settings.source_database, settings.source_origin, settings.target_database,
         settings.target_origin}));
  }
}

void CheckTargetName(const ConnectionSettings& settings) {
  CheckDatabaseName(false, settings.target_database, settings.target_origin, settings.looked_for);
}

}  // namespace conversion
