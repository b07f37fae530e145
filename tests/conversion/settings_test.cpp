// Settings: which file is in use, the INI file keeps what it does not know, the environment
// overrides user and password, and a written file is readable by its owner only.
#include "conversion/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "conversion/ini_file.h"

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
    ::unsetenv("ISC_USER");
    ::unsetenv("ISC_PASSWORD");
    ::unsetenv("NORVA2KESTO_ROW_AT_A_TIME");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ::unsetenv("ISC_USER");
    ::unsetenv("ISC_PASSWORD");
    ::unsetenv("NORVA2KESTO_ROW_AT_A_TIME");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void Write(const std::string& text) { std::ofstream(file_) << text; }
  std::string Read() {
    std::ifstream in(file_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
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
}

TEST_F(SettingsTest, RunChecksFirstUnlessTurnedOff) {
  const struct {
    const char* text;
    bool check_before_run;
  } cases[] = {
      {"[Connection]\nUser=SYSDBA\n", true}, {"[Run]\nCheck=1\n", true},
      {"[run]\ncheck = 0\n", false},         {"[Run]\nCheck=FALSE\n", false},
      {"[Run]\nCheck=True\n", true},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.text);
    Write(test_case.text);
    EXPECT_EQ(LoadSettings(file_).check_before_run, test_case.check_before_run);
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

}  // namespace
}  // namespace conversion
