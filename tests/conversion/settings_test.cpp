// Settings: the INI file keeps what it does not know, the environment overrides user and password,
// and a written file is readable by its owner only.
#include "conversion/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ::unsetenv("ISC_USER");
    ::unsetenv("ISC_PASSWORD");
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

  ::setenv("ISC_USER", "OPERADOR", 1);
  ::setenv("ISC_PASSWORD", "outra", 1);
  settings = LoadSettings(file_);
  EXPECT_EQ(settings.user, "OPERADOR");
  EXPECT_EQ(settings.password, "outra");
}

TEST_F(SettingsTest, MissingFileGivesDefaults) {
  const ConnectionSettings settings = LoadSettings(folder_ / "none.ini");
  EXPECT_EQ(settings.source_database, "");
  EXPECT_EQ(settings.code_page, "windows-1252");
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

}  // namespace
}  // namespace conversion
