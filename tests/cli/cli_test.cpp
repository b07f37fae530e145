// The headless converter's contract: exit statuses, what goes to stdout and stderr, and no
// password anywhere in its output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "conversion/conversion_fixture.h"
#include "demo/schemas.h"
#include "support/process.h"

namespace testsupport {
namespace {

constexpr const char* kPassword = "s3nh4-do-arquivo";
constexpr const char* kEnvironmentPassword = "s3nh4-do-ambiente";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
    source_->Execute(ProductRows(3));
    target_ = std::make_unique<ScratchDatabase>(3, Utf16(demo::KestoSchema()));
    target_->Execute({u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')"});
    config_ = std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini";
    std::ofstream(config_) << "[Connection]\nUser=SYSDBA\nPassword=" << kPassword << "\n";
  }

  ProcessResult Cli(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
    environment.push_back(std::string("ISC_PASSWORD=") + kEnvironmentPassword);
    ProcessResult result = RunProcess(NORVA2KESTO_CLI, arguments, environment);
    for (const char* secret : {kPassword, kEnvironmentPassword}) {
      EXPECT_EQ(result.out.find(secret), std::string::npos) << result.out;
      EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
    }
    return result;
  }

  std::vector<std::string> Databases() const {
    return {"--source", source_->Path(), "--target", target_->Path(), "--config", config_};
  }

  std::unique_ptr<ScratchDatabase> source_;
  std::unique_ptr<ScratchDatabase> target_;
  std::string config_;
};

TEST_F(CliTest, ConvertsAndEndsWithPronto) {
  const ProcessResult result = Cli(Databases());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  ASSERT_GE(result.out.size(), 7u);
  EXPECT_EQ(result.out.substr(result.out.size() - 7), "pronto\n");
  EXPECT_NE(result.out.find("products"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("products"), std::string::npos) << result.err;
  EXPECT_EQ(target_->Rows(u"select count(*), max(CODIGO) from ACADPROD"), (RowList{{u"3", u"3"}}));
}

TEST_F(CliTest, FailureNamesThePhaseTheRowAndTheError) {
  target_->Execute(
      {u"alter table ACADPROD drop NOME", u"alter table ACADPROD add NOME varchar(5)"});
  const ProcessResult result = Cli(Databases());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("phase products at source row 1: Trying to store a string of length "
                            "9 into a field that can only contain 5"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.find("pronto"), std::string::npos);
}

TEST_F(CliTest, UnreachableDatabaseIsNamedWithoutThePassword) {
  std::vector<std::string> arguments = Databases();
  arguments[1] = "/nao/existe/norva.fdb";
  const ProcessResult result = Cli(arguments);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("/nao/existe/norva.fdb"), std::string::npos) << result.err;
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
}

TEST_F(CliTest, UsageErrorsTouchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--source"},
      {"--target", target_->Path(), "--user"},
      {"--source="},
      {"--config", "/nao/existe.ini", "--target", target_->Path()},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("usage: norva2kesto-cli"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
}

// Settings that cannot work end the converter before it connects: exit 2, the file and the key
// named, nothing touched.
TEST_F(CliTest, UnusableSettingsExitWithTwoNamingTheFileAndTheKey) {
  const std::string folder = std::filesystem::path(config_).parent_path();
  const struct {
    std::string settings;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {"", {}, "The source database is not set ([Source] Database in '" + config_ + "')"},
      {"[Source]\nDatabase=C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb\n",
       {"--target", target_->Path()},
       "The source database 'C:\\DADOS_CLIE\\zelmoria\\zelmoria.fdb' ([Source] Database in '" +
           config_ + "') is a Windows path"},
      {"[Connection]\nLockTimeout=abc\n",
       {"--source", source_->Path(), "--target", target_->Path()},
       "Settings file '" + config_ + "': [Connection] LockTimeout='abc' is not a number"},
      {"[Connection]\nCodePage=klingon\n",
       {"--source", source_->Path(), "--target", target_->Path()},
       "Settings file '" + config_ + "': [Connection] CodePage='klingon' cannot be used"},
      {"lixo\n", {}, "Settings file '" + config_ + "': line 1 is neither"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.message);
    std::ofstream(config_) << test_case.settings;
    std::vector<std::string> arguments = test_case.arguments;
    arguments.insert(arguments.end(), {"--config", config_});
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find("norva2kesto-cli: " + test_case.message), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
  }
  std::filesystem::create_directory(folder + "/pasta.ini");
  const ProcessResult result = Cli({"--config", folder + "/pasta.ini"});
  EXPECT_EQ(result.exit_status, 2) << result.err;
  EXPECT_NE(result.err.find("is a folder, not a file"), std::string::npos) << result.err;
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
}

// Closed standard streams, and a reader that goes away early, change nothing of a run that
// finishes: its rows are committed and its exit status is 0.
TEST_F(CliTest, ClosedOrAbandonedOutputDoesNotChangeAFinishedRun) {
  std::string command = NORVA2KESTO_CLI;
  for (const std::string& argument : Databases()) command += " '" + argument + "'";
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"stdin, stdout and stderr closed", "exec " + command + " <&- >&- 2>&-"},
      {"stdout read by nobody", command + " | true; exit ${PIPESTATUS[0]}"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    target_->Execute({u"delete from ACADPROD", u"insert into ACADPROD (CODIGO) values (99)"});
    const ProcessResult result = RunProcess("/bin/bash", {"-c", test_case.script});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(target_->Rows(u"select count(*), max(CODIGO) from ACADPROD"),
              (RowList{{u"3", u"3"}}));
  }
}

TEST_F(CliTest, ReportsItsVersion) {
  for (const std::string& program :
       {std::string(NORVA2KESTO_CLI), std::string(NORVA2KESTO_WINDOW)}) {
    if (program.empty()) continue;  // built without the window
    const ProcessResult result =
        RunProcess(program, {"--version"}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, std::filesystem::path(program).filename().string() + " " +
                              NORVA2KESTO_VERSION + "\n");
  }
}

}  // namespace
}  // namespace testsupport
