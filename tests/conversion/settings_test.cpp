// Settings: which file is in use, the INI file keeps what it does not know, the environment
// overrides user and password, a written file is readable by its owner only, and what a file may
// hold that cannot work (refused) or that the operator should know of (warned about).
#include "conversion/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "conversion/ini_file.h"
#include "support/environment.h"

namespace conversion {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("n2k-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "norva2kesto.ini";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Write(const std::string& text) { std::ofstream(file_) << text; }
  std::string Read() {
    std::ifstream in(file_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
  // Each test starts without the variables the settings read, and leaves them as they were.
  testsupport::ScopedEnvironment user_{"ISC_USER", std::nullopt};
  testsupport::ScopedEnvironment password_{"ISC_PASSWORD", std::nullopt};
  testsupport::ScopedEnvironment row_at_a_time_{"NORVA2KESTO_ROW_AT_A_TIME", std::nullopt};
  testsupport::ScopedEnvironment config_home_{"XDG_CONFIG_HOME", std::nullopt};
};

// The user's file, then the machine's, then the delivered one beside the executable: the first
// that exists is in use, and the delivered one is named when none does. The machine's file is
// that of the installation's configuration folder, which a test cannot write to: its place in the
// search path is checked, and the choice among files of a test's own folder.
TEST_F(SettingsTest, TheFirstOfTheUsersTheMachinesAndTheDeliveredFileIsInUse) {
  const std::filesystem::path user = folder_ / "config" / "norva2kesto" / "norva2kesto.ini";
  const std::filesystem::path beside_executable =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "norva2kesto.ini";
  ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  EXPECT_EQ(UserSettingsFile(), user);
  EXPECT_EQ(DeliveredSettingsFile(), beside_executable);
  const std::filesystem::path system = SystemSettingsFile();
  EXPECT_TRUE(system.is_absolute()) << system;
  EXPECT_EQ(system.parent_path().filename(), "norva2kesto") << system;
  EXPECT_EQ(SettingsSearchPath(), (std::vector{user, system, beside_executable}));

  // Without XDG_CONFIG_HOME, or with it empty, the user's file is in ~/.config.
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::filesystem::path in_home =
        std::filesystem::path(home) / ".config" / "norva2kesto" / "norva2kesto.ini";
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(UserSettingsFile(), in_home);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserSettingsFile(), in_home);
  }

  const std::vector<std::filesystem::path> search_path{folder_ / "user.ini", folder_ / "system.ini",
                                                       folder_ / "delivered.ini"};
  const struct {
    const char* existing;  // of the search path: u(ser), s(ystem), d(elivered)
    std::size_t in_use;
  } cases[] = {{"usd", 0}, {"ud", 0}, {"u", 0}, {"sd", 1}, {"s", 1}, {"d", 2}, {"", 2}};
  for (const auto& test_case : cases) {
    SCOPED_TRACE(std::string("existing: ") + test_case.existing);
    for (std::size_t index = 0; index < search_path.size(); ++index) {
      std::filesystem::remove(search_path[index]);
      if (std::string_view(test_case.existing).find("usd"[index]) != std::string_view::npos) {
        std::ofstream(search_path[index]) << "[Source]\n";
      }
    }
    EXPECT_EQ(SettingsFileInUse(search_path), search_path[test_case.in_use]);
  }

  // The programs' own lookup takes the user's file once there is one.
  std::filesystem::create_directories(user.parent_path());
  std::ofstream(user) << "[Source]\n";
  ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  EXPECT_EQ(SettingsFileInUse(), user);
}

TEST_F(SettingsTest, ReadsSectionsCaseInsensitivelyAndTheEnvironmentOverrides) {
  Write(
      "; comment\n[source]\ndatabase = /dados/norva.fdb\r\n[Target]\nDatabase=srv:/k.kst\n"
      "[Connection]\nUser=SYSDBA\nPassword=a=b\n");
  ConnectionSettings settings = LoadSettings(file_);
  EXPECT_EQ(settings.source_database, "/dados/norva.fdb");
  EXPECT_EQ(settings.target_database, "srv:/k.kst");
  EXPECT_EQ(settings.user, "SYSDBA");
  EXPECT_EQ(settings.password, "a=b");
  EXPECT_EQ(settings.code_page, "windows-1252");
  EXPECT_FALSE(settings.row_at_a_time);

  ::setenv("ISC_USER", "OPERADOR", 1);
  ::setenv("ISC_PASSWORD", "outra", 1);
  ::setenv("NORVA2KESTO_ROW_AT_A_TIME", "1", 1);
  settings = LoadSettings(file_);
  EXPECT_EQ(settings.user, "OPERADOR");
  EXPECT_EQ(settings.password, "outra");
  EXPECT_TRUE(settings.row_at_a_time);
}

TEST_F(SettingsTest, MissingFileGivesDefaults) {
  const ConnectionSettings settings = LoadSettings(folder_ / "none.ini");
  EXPECT_EQ(settings.source_database, "");
  EXPECT_EQ(settings.code_page, "windows-1252");
  EXPECT_TRUE(settings.check_before_run);
  EXPECT_EQ(settings.keep_reports, 30);
}

TEST_F(SettingsTest, RunChecksFirstAndBacksUpUnlessTurnedOff) {
  const struct {
    const char* text;
    bool check_before_run;
    bool backup_before_run = true;
    unsigned backups_kept = 10;
  } cases[] = {
      {"[Connection]\nUser=SYSDBA\n", true},
      {"[Run]\nCheck=1\n", true},
      {"[run]\ncheck = 0\n", false},
      {"[Run]\nCheck=FALSE\n", false},
      {"[Run]\nCheck=True\n", true},
      {"[Run]\nBackup=0\n", true, false},
      {"[Run]\nbackup=true\nKeepBackups=3\n", true, true, 3},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.text);
    Write(test_case.text);
    const ConnectionSettings settings = LoadSettings(file_);
    EXPECT_EQ(settings.check_before_run, test_case.check_before_run);
    EXPECT_EQ(settings.backup_before_run, test_case.backup_before_run);
    EXPECT_EQ(settings.backups_kept, test_case.backups_kept);
  }
}

TEST_F(SettingsTest, KeepReportsCountsTheDefaultFoldersReports) {
  for (const auto& [text, kept] :
       {std::pair{"[Run]\nKeepReports=5\n", 5}, std::pair{"[Run]\nKeepReports=0\n", 0}}) {
    SCOPED_TRACE(text);
    Write(text);
    EXPECT_EQ(LoadSettings(file_).keep_reports, kept);
  }
}

TEST_F(SettingsTest, SaveKeepsCommentsAndOrderAndIsPrivate) {
  Write("; delivered\n[Connection]\nUser=SYSDBA\n\n[Source]\nDatabase=a.fdb\n");
  IniFile ini = IniFile::Load(file_);
  ini.Set("connection", "user", "OPERADOR");
  ini.Set("Connection", "CodePage", "ISO-8859-1");
  ini.Set("Contato", "Email", "a@b.com.br");
  ini.Save(file_);

  EXPECT_EQ(Read(),
            "; delivered\n[Connection]\nUser=OPERADOR\nCodePage=ISO-8859-1\n\n[Source]\n"
            "Database=a.fdb\n[Contato]\nEmail=a@b.com.br\n");
  struct stat status {};
  ASSERT_EQ(::stat(file_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Whatever is wrong with the settings is reported with the file and the key, before anything is
// touched; the line of a stray text is named, never repeated (it may be a password).
TEST_F(SettingsTest, UnusableSettingsNameTheFileAndTheKey) {
  const std::string valid =
      "[Source]\nDatabase=/dados/norva.fdb\n[Target]\nDatabase=/dados/k.kst\n";
  const struct {
    std::string text;
    std::string message;  // what the error says after "Settings file '<file>': "
  } cases[] = {
      {valid + "[Connection]\nLockTimeout=abc\n",
       "[Connection] LockTimeout='abc' is not a number of seconds from 0 to 86400"},
      {valid + "[Connection]\nCodePage=klingon\n",
       "[Connection] CodePage='klingon' cannot be used"},
      {valid + "[Connection]\nCodePage=utf-8\n", "[Connection] CodePage='utf-8' cannot be used"},
      {valid + "[Connection]\nCodePage=\n", "[Connection] CodePage='' cannot be used"},
      {valid + "[Run]\nCheck=yes\n", "[Run] Check='yes' is neither 1 (or true) nor 0 (or false)"},
      {valid + "[Run]\nCheck=\n", "[Run] Check='' is neither 1 (or true) nor 0 (or false)"},
      {valid + "[Run]\nKeepReports=-1\n", "[Run] KeepReports='-1' is not a number of reports"},
      {valid + "[Run]\nKeepReports=trinta\n", "[Run] KeepReports='trinta' is not a number"},
      {valid + "[Run]\nBackup=sim\n", "[Run] Backup='sim' is neither 1 (or true) nor 0 (or false)"},
      {valid + "[Run]\nKeepBackups=0\n", "[Run] KeepBackups='0' is not a number from 1 up"},
      {valid + "[Run]\nKeepBackups=-2\n", "[Run] KeepBackups='-2' is not a number from 1 up"},
      {valid + "[Connection]\nsegredo123\n", "line 6 is neither a [section]"},
      {valid + "=sem chave\n", "line 5 is neither a [section]"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0=\n",
                   12) +
           valid,
       "line 1 is neither a [section]"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.text);
    Write(test_case.text);
    try {
      LoadSettings(file_);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      const std::string expected = "Settings file '" + file_.string() + "': " + test_case.message;
      EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected) << error.what();
      EXPECT_EQ(std::string(error.what()).find("segredo123"), std::string::npos);
    }
  }

  std::filesystem::remove(file_);
  std::filesystem::create_directory(file_);
  try {
    LoadSettings(file_);
    ADD_FAILURE() << "a folder was accepted";
  } catch (const SettingsError& error) {
    EXPECT_EQ(error.what(), "The settings file '" + file_.string() + "' is a folder, not a file");
  }
}

TEST_F(SettingsTest, DatabaseNamesMustBeSetAndOfThisMachine) {
  const struct {
    const char* name;
    const char* problem;  // nullptr: accepted
  } cases[] = {
      {"", "is not set"},
      {"C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb", "is a Windows path"},
      {"c:/dados/zelmoria.fdb", "is a Windows path"},
      {"\\\\SERVIDOR\\dados\\zelmoria.fdb", "is a Windows path"},
      {"/dados/zelmoria.fdb", nullptr},
      {"dados/zelmoria.fdb", nullptr},
      {"localhost:/dados/zelmoria.fdb", nullptr},
      {"servidor:C:\\DADOS\\zelmoria.fdb", nullptr},  // a Windows server's own path
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    Write(std::string("[Source]\nDatabase=") + test_case.name +
          "\n[Target]\nDatabase=/dados/k.kst\n");
    const ConnectionSettings settings = LoadSettings(file_);
    if (test_case.problem == nullptr) {
      EXPECT_NO_THROW(CheckDatabaseNames(settings));
      continue;
    }
    try {
      CheckDatabaseNames(settings);
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(test_case.problem), std::string::npos) << message;
      // Says which setting of which file, and where the operator's own settings belong.
      EXPECT_NE(message.find("[Source] Database in '" + file_.string() + "'"), std::string::npos)
          << message;
    }
  }
  Write("");
  try {
    CheckDatabaseNames(LoadSettings(file_));
    ADD_FAILURE() << "an empty file was accepted";
  } catch (const SettingsError& error) {
    EXPECT_NE(
        std::string(error.what())
            .find("The source database is not set ([Source] Database in '" + file_.string() + "')"),
        std::string::npos)
        << error.what();
  }
}

// Each case is a settings file as an operator may leave it: read as meant, refused with a settings
// error naming what and where, or read with warnings that name the file and the line. Texts
// hold <file> for the settings file and <folder> for the test's folder.
TEST_F(SettingsTest, WhatAFileHoldsIsReadRefusedOrWarnedAbout) {
  const std::string databases =
      "[Source]\nDatabase=/dados/norva.fdb\n[Target]\nDatabase=/dados/k.kst\n";
  const std::string password = databases + "[Connection]\nPassword=segredo123\n";
  // Files of one database under three names, and one of another database.
  std::ofstream(folder_ / "norva.fdb") << "x";
  std::ofstream(folder_ / "kesto.fdb") << "y";
  std::filesystem::create_symlink(folder_ / "norva.fdb", folder_ / "link.fdb");
  std::filesystem::create_hard_link(folder_ / "norva.fdb", folder_ / "hard.fdb");
  const std::string in_cwd = (std::filesystem::current_path() / "zelmoria.fdb").string();
  const auto both = [](const std::string& source, const std::string& target) {
    return "[Source]\nDatabase=" + source + "\n[Target]\nDatabase=" + target + "\n";
  };
  const std::string same = "are the same database, and a run would empty the tables it reads";
  const std::string unknown_key =
      " is no setting this program reads, and it is ignored. Check its spelling against the "
      "delivered settings file.";
  const bool root = ::geteuid() == 0;
  const struct Case {
    const char* what;
    std::string text;
    std::string error = {};  // a part of the SettingsError's message; "" when accepted
    std::vector<std::string> warnings = {};  // the start of each warning, in order
    mode_t mode = 0600;
    bool owned_by_nobody = false;  // only where the test runs as root
  } cases[] = {
      {"a byte order mark before a section", "\xEF\xBB\xBF" + databases},
      {"a byte order mark before a comment", "\xEF\xBB\xBF; settings\r\n" + databases},
      {"a key set twice", databases + "[Connection]\nUser=SYSDBA\n[connection]\nuser=OPERADOR\n",
       "Settings file '<file>': [connection] user is set twice, in line 6 and in line 8. Keep the "
       "one you mean and delete the other."},
      {"a database set twice", databases + "Database=/dados/outra.kst\n",
       "Settings file '<file>': [Target] Database is set twice, in line 4 and in line 5."},
      {"a misspelt key",
       databases + "[Connection]\nLockTimout=abc\n",
       "",
       {"Settings file '<file>', line 6: [Connection] LockTimout" + unknown_key}},
      {"a misspelt section",
       databases + "[Rnu]\nCheck=banana\n",
       "",
       {"Settings file '<file>', line 5: the section [Rnu] is none this program reads, and its "
        "settings are ignored."}},
      {"a key before the first section",
       "Check=0\n" + databases,
       "",
       {"Settings file '<file>', line 1: Check stands before the first [section] and is "
        "ignored."}},
      {"the send assistant's contact", databases + "[BugReport]\nName=Ana\nEmail=a@b.com.br\n"},
      {"a password readable by everyone",
       password,
       "",
       {"The settings file '<file>' holds a password and other users can read it (mode 0644). "
        "Make it readable by you only: chmod 600 '<file>'."},
       0644},
      {"a password readable by the group",
       password,
       "",
       {"The settings file '<file>' holds a password and other users can read it (mode 0640)."},
       0640},
      {"a password readable by its owner only", password},
      {"an empty password readable by everyone",
       databases + "[Connection]\nPassword=\n",
       "",
       {},
       0644},
      {"a password in a file of another user",
       password,
       "",
       {"The settings file '<file>' holds a password and belongs to the user nobody. Keep your "
        "password in a settings file of your own"},
       0600,
       true},
      {"an EBCDIC code page", databases + "[Connection]\nCodePage=ibm-037\n",
       "Settings file '<file>': [Connection] CodePage='ibm-037' cannot be used: Code page "
       "'ibm-037' does not store the ASCII characters as ASCII"},
      {"UTF-8", databases + "[Connection]\nCodePage=UTF-8\n",
       "Settings file '<file>': [Connection] CodePage='UTF-8' cannot be used: Code page 'UTF-8' is "
       "not a single-byte code page"},
      {"windows-1252", databases + "[Connection]\nCodePage=windows-1252\n"},
      {"ISO-8859-1", databases + "[Connection]\nCodePage=iso-8859-1\n"},
      {"IBM's PC page", databases + "[Connection]\nCodePage=ibm-850\n"},
      {"one path twice", both("/dados/norva.fdb", "/dados/norva.fdb"),
       "The source database '/dados/norva.fdb' ([Source] Database in '<file>') and the target "
       "database '/dados/norva.fdb' ([Target] Database in '<file>') " +
           same},
      {"one path spelt two ways", both("/dados/norva.fdb", "/dados/./x/../norva.fdb"), same},
      {"a relative path and its absolute one", both("zelmoria.fdb", in_cwd), same},
      {"a file and a symbolic link to it", both("<folder>/norva.fdb", "<folder>/link.fdb"), same},
      {"a file and a hard link to it", both("<folder>/hard.fdb", "<folder>/norva.fdb"), same},
      {"one server's path twice", both("localhost:/dados/n.fdb", "localhost:/dados/n.fdb"), same},
      {"two files", both("<folder>/norva.fdb", "<folder>/kesto.fdb")},
      {"two servers", both("localhost:/dados/n.fdb", "servidor:/dados/n.fdb")},
      {"a server's file and a file", both("localhost:/dados/n.fdb", "/dados/n.fdb")},
  };
  const auto filled = [&](std::string text) {
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"<file>", file_.string()},
          std::pair<std::string, std::string>{"<folder>", folder_.string()}}) {
      for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), value);
        at += value.size();
      }
    }
    return text;
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.what);
    if (test_case.owned_by_nobody && !root) continue;  // only root can give a file away
    std::filesystem::remove(file_);
    Write(filled(test_case.text));
    ASSERT_EQ(::chmod(file_.c_str(), test_case.mode), 0);
    if (test_case.owned_by_nobody) {
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
    try {
      const ConnectionSettings settings = LoadSettings(file_);
      CheckDatabaseNames(settings);
      EXPECT_EQ(test_case.error, "") << "accepted";
      ASSERT_EQ(settings.warnings.size(), test_case.warnings.size());
      for (std::size_t i = 0; i < settings.warnings.size(); ++i) {
        const std::string expected = filled(test_case.warnings[i]);
        EXPECT_EQ(settings.warnings[i].substr(0, expected.size()), expected);
        EXPECT_EQ(settings.warnings[i].find("segredo123"), std::string::npos);
      }
      if (test_case.text.starts_with("\xEF\xBB\xBF")) {
        EXPECT_EQ(settings.source_database, "/dados/norva.fdb");
      }
    } catch (const SettingsError& error) {
      EXPECT_NE(test_case.error, "") << error.what();
      EXPECT_NE(std::string(error.what()).find(filled(test_case.error)), std::string::npos)
          << error.what();
      EXPECT_EQ(std::string(error.what()).find("segredo123"), std::string::npos);
    }
  }
}

// Without any settings file the message names the files looked for, none of which exists, and
// the file to create.
TEST_F(SettingsTest, WithoutAnySettingsFileTheFilesLookedForAreNamed) {
  const std::vector<std::filesystem::path> search_path{folder_ / "user.ini", folder_ / "system.ini",
                                                       folder_ / "delivered.ini"};
  try {
    CheckDatabaseNames(LoadSettingsInUse(search_path));
    ADD_FAILURE() << "accepted";
  } catch (const SettingsError& error) {
    EXPECT_EQ(std::string(error.what()),
              "The source database is not set, and no settings file was found (looked for '" +
                  search_path[0].string() + "', '" + search_path[1].string() + "', '" +
                  search_path[2].string() + "'). Create '" + search_path[0].string() +
                  "' and set there [Source] Database to a file path of this machine, or to "
                  "host:path of a Firebird server.");
  }
  std::ofstream(search_path[1]) << "[Source]\nDatabase=/dados/norva.fdb\n";
  const ConnectionSettings settings = LoadSettingsInUse(search_path);
  EXPECT_TRUE(settings.looked_for.empty());
  EXPECT_EQ(settings.target_origin, "[Target] Database in '" + search_path[1].string() + "'");
}

}  // namespace
}  // namespace conversion
