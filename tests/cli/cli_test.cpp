// The headless converter's contract: exit statuses, what goes to stdout and stderr, and no
// password anywhere in its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "conversion/conversion_fixture.h"
#include "conversion/settings.h"
#include "demo/schemas.h"
#include "support/environment.h"
#include "support/process.h"
#include "support/run_data.h"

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
    WriteSettings();
  }

  // The settings file: the connection's, and `more`.
  void WriteSettings(const std::string& more = "") const {
    std::ofstream(config_) << "[Connection]\nUser=SYSDBA\nPassword=" << kPassword << "\n" << more;
  }

  ProcessResult Cli(std::vector<std::string> arguments) {
    ProcessResult result = RunProcess(NORVA2KESTO_CLI, arguments, Environment());
    ExpectNoSecret(result);
    return result;
  }

  // The converter with a SIGTERM already pending as it starts, as if the signal had come at once:
  // the converter takes it as soon as it watches for stops, before its run connects.
  ProcessResult CliStoppedAtOnce(const std::vector<std::string>& arguments) {
    const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
    const std::string out_file = folder / "stopped.out", err_file = folder / "stopped.err";
    std::vector<std::string> argv_text{NORVA2KESTO_CLI};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_text = ChildEnvironment(Environment());
    const auto pointers = [](std::vector<std::string>& texts) {
      std::vector<char*> result;
      for (std::string& text : texts) result.push_back(text.data());
      result.push_back(nullptr);
      return result;
    };
    std::vector<char*> argv = pointers(argv_text);
    std::vector<char*> envp = pointers(env_text);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec. A blocked signal stays pending
      // through exec.
      ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
      ::dup2(::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
      ::dup2(::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
      ::sigprocmask(SIG_BLOCK, &term, nullptr);
      ::kill(::getpid(), SIGTERM);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    ProcessResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                         ReadFile(out_file), ReadFile(err_file)};
    ExpectNoSecret(result);
    return result;
  }

  std::vector<std::string> Environment() const {
    return {std::string("ISC_PASSWORD=") + kEnvironmentPassword, "XDG_DATA_HOME=" + DataHome()};
  }

  static void ExpectNoSecret(const ProcessResult& result) {
    for (const char* secret : {kPassword, kEnvironmentPassword}) {
      EXPECT_EQ(result.out.find(secret), std::string::npos) << result.out;
      EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
    }
  }

  // Where findings reports go by default in these tests.
  std::string DataHome() const {
    return (std::filesystem::path(config_).parent_path() / "data").string();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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

// Rows of another table that the emptying of ACADPROD would delete by cascade stop the run before
// it changes anything, unless --allow-cascade or [Run] AllowCascade=1 lets them go.
TEST_F(CliTest, AllowCascadeLetsTheEmptyingDeleteTheRowsThatReferToIt) {
  target_->Execute(
      {u"create table VENDA_ITENS (ID integer not null primary key, PRODUTO integer, "
       u"constraint FK_ITEM_PRODUTO foreign key (PRODUTO) references ACADPROD "
       u"on delete cascade)",
       u"insert into VENDA_ITENS values (1, 99)"});
  const ProcessResult refused = Cli(Databases());
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("Table VENDA_ITENS of the target database has 1 row that refer "
                             "through its foreign key FK_ITEM_PRODUTO (PRODUTO)"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(target_->Rows(u"select count(*) from VENDA_ITENS"), RowList{{u"1"}});
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});

  for (const bool by_option : {true, false}) {
    SCOPED_TRACE(by_option);
    target_->Execute({u"delete from ACADPROD", u"insert into ACADPROD (CODIGO) values (99)",
                      u"insert into VENDA_ITENS values (1, 99)"});
    std::vector<std::string> arguments = Databases();
    if (by_option) {
      arguments.push_back("--allow-cascade");
    } else {
      WriteSettings("[Run]\nAllowCascade=1\n");
    }
    const ProcessResult allowed = Cli(arguments);
    EXPECT_EQ(allowed.exit_status, 0) << allowed.err;
    EXPECT_EQ(target_->Rows(u"select count(*) from VENDA_ITENS"), RowList{{u"0"}});
  }
}

TEST_F(CliTest, FailureNamesThePhaseTheRowByKeyAndColumnAndTheError) {
  target_->Execute(
      {u"alter table ACADPROD drop NOME", u"alter table ACADPROD add NOME varchar(5)"});
  const std::string report = std::filesystem::path(config_).parent_path() / "chosen.csv";
  constexpr const char* kRunFailed =
      "the run failed in phase products at source row 1 (ID_PRODUTO=1), column NOME: Trying to "
      "store a string of length 9 into a field that can only contain 5";
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* settings;  // added to the settings file
    const char* listed;    // how stderr names the first failing row
    bool changed;          // without the check: ACADPROD emptied before the failure
  } cases[] = {
      {"the check",
       {"--report", report},
       "",
       "  products, source row 1 (ID_PRODUTO=1), column NOME, value 'PRODUTO 1': Trying to store a "
       "string of length 9 into a field that can only contain 5\n",
       false},
      {"only the check",
       {"--check", "--report", report},
       "",
       "  products, source row 1 (ID_PRODUTO=1), column NOME",
       false},
      {"no check by the option", {"--no-check"}, "", kRunFailed, true},
      {"no check by the settings", {}, "[Run]\nCheck=0\n", kRunFailed, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    WriteSettings(test.settings);
    target_->Execute(
        {u"delete from ACADPROD", u"insert into ACADPROD (CODIGO, NOME) values (99, 'VELHO')"});
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find(test.listed), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("pronto"), std::string::npos);
    EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD where CODIGO = 99"),
              (RowList{{test.changed ? u"0" : u"1"}}));
    if (test.changed) {
      // No check ran, and without one no report is written unless asked for.
      EXPECT_EQ(result.err.find("checking "), std::string::npos) << result.err;
      EXPECT_EQ(result.err.find("findings report"), std::string::npos) << result.err;
      continue;
    }
    EXPECT_NE(result.err.find("3 rows would fail"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("findings report: " + report), std::string::npos) << result.err;
    EXPECT_NE(ReadFile(report).find("would fail,products,3,ID_PRODUTO=3,NOME,PRODUTO 3,"),
              std::string::npos)
        << ReadFile(report);
  }
}

// The --check summary's numbers for `phase`, by the header's column names ("rows", "text cut").
std::map<std::string, long long> CheckSummaryOf(const std::string& out, const std::string& phase) {
  std::istringstream lines(out);
  std::vector<std::string> names;
  std::map<std::string, long long> numbers;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("phase ")) {
      const std::regex separator(" {2,}");
      names.assign(std::sregex_token_iterator(line.begin(), line.end(), separator, -1), {});
    } else if (!names.empty() && line.starts_with(phase + " ")) {
      std::istringstream values(line.substr(phase.size()));
      for (std::size_t column = 1; column < names.size(); ++column) {
        values >> numbers[names[column]];
      }
    }
  }
  return numbers;
}

// On the small fixture: a text cut by a rule (product 2), a second price row (product 1), a city
// code without a CIDADE row (customer 1). The progress says what it knows: no total while the
// first phase is read, and no rate or time for the phases checked meanwhile on a second thread.
TEST_F(CliTest, CheckOnlyChangesNothingAndEndsWithTheSummaryPerPhase) {
  source_->Execute({
      u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Feijao Carioca Tipo 1 Pacote de 1 kg' "
      u"where ID_PRODUTO = 2",
      u"insert into PRODUTOS_PRECOS (ID_PRODUTO, PRECO_VENDA) values (1, 4)",
      u"insert into MUNICIPIOS values (1, 'Lugar Nenhum', 'SP', '9999999')",
      u"insert into BAIRROS values (1, 'Centro', 1)",
      u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (1, 'Ana')",
      u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (1, 1, 1)",
  });
  std::vector<std::string> arguments = Databases();
  arguments.push_back("--check");
  const ProcessResult result = Cli(arguments);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out.find("pronto"), std::string::npos);
  EXPECT_NE(result.out.find("rows  would fail  skipped  text cut"), std::string::npos)
      << result.out;
  const char* const kinds[] = {"rows", "would fail", "text cut", "city not found", "key repeated"};
  const struct {
    const char* phase;
    long long counts[std::size(kinds)];
  } phases[] = {{"products", {4, 0, 1, 0, 1}},
                {"customers", {1, 0, 0, 1, 0}},
                {"suppliers", {0, 0, 0, 0, 0}}};
  for (const auto& phase : phases) {
    SCOPED_TRACE(phase.phase);
    const std::map<std::string, long long> summary = CheckSummaryOf(result.out, phase.phase);
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind) {
      ASSERT_TRUE(summary.contains(kinds[kind])) << kinds[kind] << "\n" << result.out;
      EXPECT_EQ(summary.at(kinds[kind]), phase.counts[kind]) << kinds[kind] << "\n" << result.out;
    }
  }

  EXPECT_NE(result.err.find("\nchecking products: 0 rows\n"), std::string::npos) << result.err;
  EXPECT_TRUE(std::regex_search(
      result.err, std::regex("\nchecking products: 4/4 rows(, [0-9,]+ rows/s)?, [0-9]+:[0-9]{2} "
                             "total\n")))
      << result.err;
  EXPECT_NE(result.err.find("\nchecking customers: 1/1 rows\n"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("\nchecking suppliers: 0/0 rows\n"), std::string::npos) << result.err;

  EXPECT_NE(result.err.find("findings report: " + DataHome() + "/norva2kesto/reports/"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
}

// stderr lists the first 20 failing rows, then how many more the report holds; a control
// character of the data is shown escaped, never sent to the terminal.
TEST_F(CliTest, ListsTheFirstTwentyFailingRowsWithControlCharactersEscaped) {
  source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
  source_->Execute(ProductRows(23));
  source_->Execute(
      {u"update PRODUTOS_DESCRICOES set DESCRICAO = 'PRODUTO' || ascii_char(27) || "
       u"'[31m 1' where ID_PRODUTO = 1"});
  target_->Execute(
      {u"alter table ACADPROD drop NOME", u"alter table ACADPROD add NOME varchar(5)"});
  const std::string report = std::filesystem::path(config_).parent_path() / "listed.csv";
  std::vector<std::string> arguments = Databases();
  arguments.insert(arguments.end(), {"--report", report});
  const ProcessResult result = Cli(arguments);
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_NE(result.err.find("norva2kesto-cli: 23 rows would fail:\n"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  products, source row 1 (ID_PRODUTO=1), column NOME, value "
                            "'PRODUTO\\x1b[31m 1': Trying to store a string of length 14"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("norva2kesto-cli: to convert every other row and leave these out, "
                            "run again with --skip-failing-rows.\n"),
            std::string::npos)
      << result.err;
  std::vector<std::string> listed;
  std::istringstream lines(result.err);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  products, source row ")) listed.push_back(line);
  }
  ASSERT_EQ(listed.size(), 20u) << result.err;
  EXPECT_TRUE(listed.back().starts_with("  products, source row 20 (ID_PRODUTO=20)"))
      << listed.back();
  EXPECT_NE(result.err.find(listed.back() +
                            "\n  ... and 3 more rows, all of them in the findings report\n"),
            std::string::npos)
      << result.err;
  const std::string written = ReadFile(report);
  long long in_report = 0;
  for (std::size_t at = written.find("would fail,products,"); at != std::string::npos;
       at = written.find("would fail,products,", at + 1)) {
    ++in_report;
  }
  EXPECT_EQ(in_report, 23) << written;
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
}

// A stop before the first change, with the check or without: nothing was changed, and stderr says
// so rather than promise a repair.
TEST_F(CliTest, StopBeforeTheFirstChangeSaysNothingWasChanged) {
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {{"with the check", {}}, {"without the check", {"--no-check"}}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    const ProcessResult result = CliStoppedAtOnce(arguments);
    EXPECT_EQ(result.exit_status, 128 + SIGTERM) << result.err;
    EXPECT_NE(result.err.find("norva2kesto-cli: stopped before the first change\n"
                              "norva2kesto-cli: stopped by SIGTERM; nothing was changed.\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("pronto"), std::string::npos) << result.out;
    EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
  }
}

TEST_F(CliTest, SkipFailingRowsConvertsTheRestAndSaysSoBeforePronto) {
  source_->Execute(
      {u"update PRODUTOS_DESCRICOES set DESCRICAO = "
       u"'Feijao Carioca Tipo 1 Pacote de 1 kg e mais um pouco de texto aqui' "
       u"where ID_PRODUTO = 2"});
  target_->Execute(
      {u"alter table ACADPROD drop NOME", u"alter table ACADPROD add NOME varchar(40)"});
  const std::string report = std::filesystem::path(config_).parent_path() / "skipped.csv";
  std::vector<std::string> arguments = Databases();
  arguments.insert(arguments.end(), {"--skip-failing-rows", "--report", report});
  const ProcessResult result = Cli(arguments);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADPROD order by CODIGO"),
            (RowList{{u"1", u"PRODUTO 1"}, {u"2", u"PRODUTO 3"}}));
  EXPECT_NE(result.err.find("1 row would fail and will be left out"), std::string::npos)
      << result.err;
  // The progress counts the two rows written, not the three read.
  EXPECT_NE(result.err.find("products: 2/2 rows"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("products: 2/3 rows"), std::string::npos) << result.err;
  EXPECT_NE(result.out.find("left out 1 row that would fail; the findings report lists it as "
                            "skipped\npronto\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(ReadFile(report).find("skipped,products,2,ID_PRODUTO=2,NOME,"), std::string::npos)
      << ReadFile(report);
}

// A report onto what must not be overwritten, under any name, is refused before anything is
// connected: exit 2, the file byte for byte as it was, the target untouched.
TEST_F(CliTest, AReportOntoWhatMustNotBeOverwrittenIsRefusedBeforeAnythingIsConnected) {
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  const std::filesystem::path source = source_->Path(), target = target_->Path();
  const std::filesystem::path hard_link = folder / "findings.csv";
  std::filesystem::create_hard_link(target, hard_link);
  const std::filesystem::path other_database = folder / "outra.fdb";
  std::filesystem::copy_file(source, other_database);
  const std::filesystem::path plain = folder / "notes.txt";
  std::ofstream(plain) << "notes a link points to\n";
  const std::filesystem::path symlink = folder / "link.csv";
  std::filesystem::create_symlink(plain, symlink);
  const std::filesystem::path others = folder / "others.csv";
  std::ofstream(others) << "kind,phase\r\n";
  ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);  // nobody
  const struct {
    const char* name;
    std::filesystem::path report;
    const char* why;
  } cases[] = {
      {"the source", source, "it is the database '"},
      {"the target", target, "it is the database '"},
      {"the target through a hard link", hard_link, "it is the database '"},
      {"the source through dir/../",
       source.parent_path() / ".." / source.parent_path().filename() / source.filename(),
       "it is the database '"},
      {"another database", other_database, "it is a Firebird database"},
      {"a symbolic link", symlink, "it is a symbolic link"},
      {"a folder", folder, "it is a folder, a device or a pipe"},
      {"another user's file", others, "it belongs to another user"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string before =
        std::filesystem::is_regular_file(test.report) ? ReadFile(test.report) : std::string();
    const std::string plain_before = ReadFile(plain);
    for (const char* mode : {"--check", "--no-check"}) {
      std::vector<std::string> arguments = Databases();
      arguments.insert(arguments.end(), {mode, "--report", test.report.string()});
      const ProcessResult result = Cli(arguments);
      EXPECT_EQ(result.exit_status, 2) << result.err;
      EXPECT_NE(result.err.find("norva2kesto-cli: Cannot write the findings report '" +
                                test.report.string() + "': " + test.why),
                std::string::npos)
          << result.err;
      EXPECT_EQ(result.err.find("source: "), std::string::npos) << result.err;  // not connected
    }
    if (std::filesystem::is_regular_file(test.report)) {
      EXPECT_EQ(ReadFile(test.report), before);
    }
    EXPECT_EQ(ReadFile(plain), plain_before);
  }
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
  // Nothing was left beside them.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

// The default reports folder, or the data folder above it, made writable by everyone or owned by
// another user: refused, exit 2, nothing written into it.
TEST_F(CliTest, AnUnsafeDefaultReportsFolderIsRefused) {
  const std::filesystem::path data = std::filesystem::path(DataHome()) / "norva2kesto";
  const std::filesystem::path reports = data / "reports";
  std::filesystem::create_directories(reports);
  const struct {
    const char* name;
    std::filesystem::path folder;
    unsigned mode;
    uid_t owner;
    const char* why;
  } cases[] = {
      {"reports writable by all", reports, 0777, 0, "other users may write to it"},
      {"the data folder writable by all", data, 0777, 0, "other users may write to it"},
      {"reports owned by another user", reports, 0700, 65534, "it belongs to another user"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ASSERT_EQ(::chmod(test.folder.c_str(), test.mode), 0);
    ASSERT_EQ(::chown(test.folder.c_str(), test.owner, static_cast<gid_t>(-1)), 0);
    std::vector<std::string> arguments = Databases();
    arguments.push_back("--check");
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find("norva2kesto-cli: Cannot use the folder '" + test.folder.string() +
                              "': " + test.why),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(reports));
    ASSERT_EQ(::chmod(test.folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(test.folder.c_str(), 0, static_cast<gid_t>(-1)), 0);
  }
}

// A run that fails before its first row leaves no report, and a named destination as it was.
TEST_F(CliTest, ARunThatEndsBeforeItsFirstRowLeavesNoReport) {
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  const std::filesystem::path report = folder / "earlier.csv";
  std::ofstream(report) << "the report of an earlier run\r\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--report", report.string()}, std::vector<std::string>{}}) {
    std::vector<std::string> arguments = Databases();
    arguments[3] = (folder / "nao-existe.kst").string();  // the target
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.err.find("findings report:"), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(report), "the report of an earlier run\r\n");
  const std::filesystem::path reports =
      std::filesystem::path(DataHome()) / "norva2kesto" / "reports";
  EXPECT_TRUE(!std::filesystem::exists(reports) || std::filesystem::is_empty(reports));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

// Without the check, the report asked for holds what the run found in the rows it wrote, as the
// check reports it; the summary gives the text cuts per column.
TEST_F(CliTest, ARunWithoutTheCheckReportsWhatItFound) {
  source_->Execute(
      {u"update PRODUTOS_DESCRICOES set COMPL_DESCRICAO_1 = "
       u"'COMPLEMENTO LONGO DEMAIS' where ID_PRODUTO = 1",
       u"update PRODUTOS_DESCRICOES set COMPL_DESCRICAO_1 = "
       u"'OUTRO COMPLEMENTO QUE SOBRA' where ID_PRODUTO = 3"});
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  std::map<std::string, std::string> reports;
  // The check first: the run's defaulting fills the NULLs of the rows the clearing keeps.
  for (const char* mode : {"--check", "--no-check"}) {
    SCOPED_TRACE(mode);
    const std::string report = (folder / (std::string(mode + 2) + ".csv")).string();
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), {mode, "--report", report});
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("norva2kesto-cli: products, column REFERENCIA2: text cut in 2 rows, "
                              "at most 12 characters lost in one.\n"),
              std::string::npos)
        << result.err;
    reports[mode] = ReadFile(report);
    EXPECT_NE(reports[mode].find("text cut,products,1,ID_PRODUTO=1,REFERENCIA2,"
                                 "COMPLEMENTO LONGO DEMAIS,COMPLEMENTO LON,"),
              std::string::npos)
        << reports[mode];
    EXPECT_NE(reports[mode].find("\r\nnulls defaulted,products,,,"), std::string::npos)
        << reports[mode];
  }
  // The same lines either way: the run finds what the check finds.
  EXPECT_EQ(reports["--no-check"], reports["--check"]);
}

// The conversion layer's texts follow the locale of the run: the report's message column, the
// check's verdict and the plain errors in Portuguese under a Brazilian locale, in English under C;
// the report's kinds, the platform's data message and what a program reads the same in both.
TEST_F(CliTest, TheCheckAndItsErrorsSpeakTheLanguageOfTheLocale) {
  if (std::setlocale(LC_ALL, "pt_BR.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale pt_BR.UTF-8 is not generated here: "
                    "localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 (or locale-gen) makes it";
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  source_->Execute({
      u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Feijao Carioca Tipo 1 Pacote de 1 kg' "
      u"where ID_PRODUTO = 2",
      u"insert into PRODUTOS_PRECOS (ID_PRODUTO, PRECO_VENDA) values (1, 4)",
      u"insert into MUNICIPIOS values (1, 'Lugar Nenhum', 'SP', '9999999')",
      u"insert into BAIRROS values (1, 'Centro', 1)",
      u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (1, 'Ana')",
      u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (1, 1, 1)",
      u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (2, 'Beatriz')",
  });
  target_->Execute(
      {u"alter table ACADCLIE drop NOME", u"alter table ACADCLIE add NOME varchar(5)"});
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  const std::filesystem::path link = folder / "link.csv";
  std::filesystem::create_symlink(folder / "notes.txt", link);
  constexpr const char* kPlatform =
      "Trying to store a string of length 7 into a field that can only contain 5";
  const struct {
    const char* locale;
    std::vector<std::string> report_messages;  // in the report's message column
    std::string verdict;                       // the check's, on stderr
    std::string windows_path;                  // a source named by a Windows path
    std::string link_refused;                  // a report onto a symbolic link
  } languages[] = {
      {"C",
       {"lost 'e 1 kg'", "no CIDADE row has COD_CID_IBGE 9999999; 0 was written",
        "also written from source row 1", "NULLs written as their neutral value", kPlatform},
       "1 row would fail; nothing was changed. Correct it in the source database, or convert "
       "without it.",
       "The source database 'C:\\DADOS\\norva.fdb' (--source) is a Windows path, which this "
       "machine cannot open.",
       "Cannot write the findings report '" + link.string() +
           "': it is a symbolic link, which is never followed."},
      {"pt_BR.UTF-8",
       {"perdeu 'e 1 kg'", "nenhuma linha de CIDADE tem COD_CID_IBGE 9999999; foi gravado 0",
        "também gravada a partir da linha de origem 1", "NULLs gravados como seu valor neutro",
        kPlatform},
       "1 linha falharia; nada foi alterado. Corrija-a no banco de dados de origem, ou converta "
       "sem ela.",
       "O banco de dados de origem 'C:\\DADOS\\norva.fdb' (--source) é um caminho do Windows, que "
       "esta máquina não consegue abrir.",
       "Não é possível gravar o relatório de ocorrências '" + link.string() +
           "': é um link simbólico, que nunca é seguido."},
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.locale);
    std::vector<std::string> environment = Environment();
    environment.insert(environment.end(),
                       {std::string("LC_ALL=") + language.locale, "LANGUAGE=", "LANG="});
    const std::string report = folder / (std::string(language.locale) + ".csv");
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), {"--check", "--report", report});
    ProcessResult result = RunProcess(NORVA2KESTO_CLI, arguments, environment);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find(language.verdict), std::string::npos) << result.err;
    const std::string lines = ReadFile(report);
    // The header and the kinds are identifiers, the same in every language.
    EXPECT_NE(lines.find("kind,phase,source_row,source_key,target_column,source_value,"
                         "written_value,message\r\n"),
              std::string::npos)
        << lines;
    for (const char* kind :
         {"\r\nwould fail,customers,2,", "\r\ntext cut,products,3,ID_PRODUTO=2,NOME_RESUMIDO,",
          "\r\ncity not found,customers,1,", "\r\nkey repeated,products,",
          "\r\nnulls defaulted,products,,,"}) {
      EXPECT_NE(lines.find(kind), std::string::npos) << kind << "\n" << lines;
    }
    for (const std::string& message : language.report_messages) {
      EXPECT_NE(lines.find(message), std::string::npos) << message << "\n" << lines;
    }

    arguments = Databases();
    arguments[1] = "C:\\DADOS\\norva.fdb";
    result = RunProcess(NORVA2KESTO_CLI, arguments, environment);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find(language.windows_path), std::string::npos) << result.err;

    arguments = Databases();
    arguments.insert(arguments.end(), {"--check", "--report", link.string()});
    result = RunProcess(NORVA2KESTO_CLI, arguments, environment);
    EXPECT_NE(result.err.find(language.link_refused), std::string::npos) << result.err;
  }
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADPROD"), RowList{{u"99"}});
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
      {"--check", "--no-check"},
      {"--no-check", "--skip-failing-rows"},
      {"--check", "--skip-failing-rows"},
      {"--report"},
      {"--verify", "--check"},
      {"--verify", "--skip-failing-rows"},
      {"--verify", "--verify-after"},
      {"--verify-after", "--check"},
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
      {"",
       {"--source", source_->Path(), "--target", source_->Path()},
       "The source database '" + source_->Path() + "' (--source) and the target database '" +
           source_->Path() + "' (--target) are the same database"},
      // A findings report that cannot be written, before anything is touched.
      {"[Connection]\nUser=SYSDBA\n",
       {"--source", source_->Path(), "--target", target_->Path(), "--report",
        folder + "/nao-existe/findings.csv"},
       "Cannot write the findings report '" + folder + "/nao-existe/findings.csv'"},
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
    const ProcessResult result = RunProcess(
        "/bin/bash", {"-c", "export XDG_DATA_HOME='" + DataHome() + "'; " + test_case.script});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(target_->Rows(u"select count(*), max(CODIGO) from ACADPROD"),
              (RowList{{u"3", u"3"}}));
  }
}

// What the operator should know of the settings file goes to stderr before the run, which goes on.
TEST_F(CliTest, SettingsWarningsComeFirstAndTheRunGoesOn) {
  WriteSettings("LockTimout=5\n[Rnu]\nCheck=banana\n");
  ::chmod(config_.c_str(), 0644);
  const ProcessResult result = Cli(Databases());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err.rfind("norva2kesto-cli: warning: Settings file '" + config_ +
                                 "', line 4: [Connection] LockTimout is no setting this program "
                                 "reads, and it is ignored.",
                             0),
            0u)
      << result.err;
  for (const std::string& warning :
       {"norva2kesto-cli: warning: Settings file '" + config_ +
            "', line 5: the section [Rnu] is none this program reads",
        "norva2kesto-cli: warning: The settings file '" + config_ +
            "' holds a password and other users can read it (mode 0644)."}) {
    EXPECT_NE(result.err.find(warning), std::string::npos) << result.err;
  }
  EXPECT_NE(result.out.find("pronto"), std::string::npos) << result.out;
}

// --help names every settings file in the order they are looked for.
TEST_F(CliTest, HelpGivesTheWholeSettingsLookupOrder) {
  const ProcessResult result = Cli({"--help"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::string words;  // the text with its line breaks and indentation as single blanks
  for (const char c : result.out) {
    if ((c == ' ' || c == '\n') && (words.empty() || words.back() == ' ')) continue;
    words += c == '\n' ? ' ' : c;
  }
  EXPECT_NE(words.find("--config FILE the settings file (default: the first that exists of "
                       "~/.config/norva2kesto/norva2kesto.ini ($XDG_CONFIG_HOME), " +
                       conversion::SystemSettingsFile().string() +
                       ", and the norva2kesto.ini delivered beside the program)"),
            std::string::npos)
      << result.out;
}

// A target whose ACADFORN refuses its 20th supplier, beside the tables a run writes and one it
// never touches: the check cannot foresee a trigger, so the run fails after its first change.
class BackupTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::vector<std::u16string> source = WholeRunSource(5);
    const std::vector<std::u16string> suppliers = MoreSuppliers(25);
    source.insert(source.end(), suppliers.begin(), suppliers.end());
    source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
    source_->Execute(source);
    target_ = std::make_unique<ScratchDatabase>(3, Utf16(demo::KestoSchema()));
    target_->Execute(WholeRunTarget());
    target_->Execute(UnrelatedTable());
    target_->Execute({u"update ACADMEST set MST_PROX = 77 where MST_CADS = 'PRD'"});
    config_ = std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini";
    WriteSettings();
  }

  RowList AllRows() const { return EveryTargetRow(*target_); }

  // The file that "backup: PATH" names on stdout, or "".
  static std::string BackupOf(const ProcessResult& result) {
    const std::size_t at = result.out.find("backup: ");
    if (at == std::string::npos) return "";
    return result.out.substr(at + 8, result.out.find('\n', at) - at - 8);
  }

  std::string BackupFolder() const {
    return (std::filesystem::path(DataHome()) / "norva2kesto" / "backups").string();
  }
};

TEST_F(BackupTest, AFailedRunNamesItsBackupAndTheRestoreBringsEveryTableBack) {
  target_->Execute(RefuseSupplier(117));
  const RowList before = AllRows();
  const std::string report = std::filesystem::path(config_).parent_path() / "failed.csv";
  std::vector<std::string> arguments = Databases();
  arguments.insert(arguments.end(), {"--report", report});
  const ProcessResult failed = Cli(arguments);
  EXPECT_EQ(failed.exit_status, 1) << failed.err;
  EXPECT_NE(failed.err.find("backing up the target…\n"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("fornecedor recusado"), std::string::npos) << failed.err;
  const std::string backup = BackupOf(failed);
  ASSERT_NE(backup, "") << failed.out;
  EXPECT_EQ(std::filesystem::path(backup).parent_path(), BackupFolder());
  EXPECT_EQ(std::filesystem::status(backup).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(BackupFolder()).permissions(),
            std::filesystem::perms::owner_all);
  const std::string command =
      "norva2kesto-cli --restore '" + backup + "' --target '" + target_->Path() + "'";
  EXPECT_NE(failed.err.find("The target can be restored as it was before the run with: " + command +
                            "\n"),
            std::string::npos)
      << failed.err;
  // The report's last line says the same.
  const std::string lines = ReadFile(report);
  const std::size_t last = lines.rfind("\r\n", lines.size() - 3);
  EXPECT_NE(lines.substr(last).find("run failed,suppliers,20,"), std::string::npos) << lines;
  EXPECT_NE(lines.substr(last).find(command), std::string::npos) << lines;
  EXPECT_NE(AllRows(), before);

  const ProcessResult restored =
      Cli({"--restore", backup, "--target", target_->Path(), "--config", config_});
  EXPECT_EQ(restored.exit_status, 0) << restored.err;
  EXPECT_EQ(restored.out, "restored: " + target_->Path() + "\n");
  EXPECT_EQ(AllRows(), before);
}

TEST_F(BackupTest, ACleanRunKeepsTheLastBackupsAndNeverRemovesANamedOne) {
  WriteSettings("[Run]\nKeepBackups=2\n");
  const std::string named = std::filesystem::path(config_).parent_path() / "mine.fbk";
  std::vector<std::string> names;
  for (int run = 0; run < 4; ++run) {
    std::vector<std::string> arguments = Databases();
    if (run == 0) arguments.insert(arguments.end(), {"--backup", named});
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("backed up in "), std::string::npos) << result.out;
    names.push_back(BackupOf(result));
  }
  EXPECT_EQ(names[0], named);
  EXPECT_TRUE(std::filesystem::exists(named));
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(BackupFolder())) {
    kept.push_back(entry.path().string());
  }
  // The last two made, whatever their names sort as: two of one second are NAME-…-S.fbk and
  // NAME-…-S-2.fbk, which as text come the other way round.
  std::vector<std::string> last_two{names[2], names[3]};
  std::sort(kept.begin(), kept.end());
  std::sort(last_two.begin(), last_two.end());
  EXPECT_EQ(kept, last_two);

  // No backup at all, by the option or by the settings.
  for (const auto& [options, settings] :
       {std::pair<std::vector<std::string>, std::string>{{"--no-backup"}, ""},
        {{}, "[Run]\nBackup=0\n"}}) {
    WriteSettings(settings);
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ProcessResult result = Cli(arguments);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(BackupOf(result), "") << result.out;
  }
}

// What the operator can mend ends the run before its first change, the target as it was.
TEST_F(BackupTest, ABackupThatCannotBeWrittenChangesNothing) {
  const RowList before = AllRows();
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  std::filesystem::create_directories(folder / "blocked" / "norva2kesto");
  std::ofstream(folder / "blocked" / "norva2kesto" / "backups") << "a file, not a folder";
  std::filesystem::create_symlink(folder / "elsewhere.fbk", folder / "link.fbk");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string data_home;
    const char* said;
  };
  std::vector<Case> cases = {
      {"no folder", {}, (folder / "blocked").string(), "it is not a folder"},
      {"a database", {"--backup", source_->Path()}, DataHome(), "a Firebird database"},
      {"the target", {"--backup", target_->Path()}, DataHome(), "it is the database"},
      {"a link", {"--backup", folder / "link.fbk"}, DataHome(), "it is a symbolic link"},
  };
  // A full and a read-only file system, where this user may mount them.
  const std::filesystem::path full = folder / "full", read_only = folder / "read-only";
  std::filesystem::create_directories(full);
  std::filesystem::create_directories(read_only);
  const bool mounted =
      std::system(("mount -t tmpfs -o size=64k tmpfs '" + full.string() + "' 2>/dev/null && " +
                   "mount -t tmpfs -o ro,size=64k tmpfs '" + read_only.string() + "'")
                      .c_str()) == 0;
  if (mounted) {
    // Almost full: room for the folders and the report, not for the backup.
    std::ofstream(full / "filler") << std::string(60 * 1024, 'x');
    cases.push_back({"full", {}, full.string(), "No space left on device"});
    cases.push_back({"read-only", {}, read_only.string(), "Read-only file system"});
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), test.options.begin(), test.options.end());
    ProcessResult result = RunProcess(
        NORVA2KESTO_CLI, arguments,
        {std::string("ISC_PASSWORD=") + kEnvironmentPassword, "XDG_DATA_HOME=" + test.data_home});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find(test.said), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("--restore"), std::string::npos) << result.err;
    EXPECT_EQ(AllRows(), before);
  }
  if (mounted) {
    // Nothing left behind on the full one, not even a part of the backup.
    EXPECT_TRUE(std::filesystem::is_empty(full / "norva2kesto" / "backups"))
        << std::filesystem::directory_iterator(full / "norva2kesto" / "backups")->path();
    std::system(("umount '" + full.string() + "' '" + read_only.string() + "'").c_str());
  }
}

TEST_F(BackupTest, ARestoreRefusesWhatIsNoBackupAndATargetInUse) {
  const RowList before = AllRows();
  const std::filesystem::path folder = std::filesystem::path(config_).parent_path();
  std::ofstream(folder / "not-a-backup.fbk") << "kind,phase,source_row\r\n";
  const ProcessResult refused = Cli(
      {"--restore", folder / "not-a-backup.fbk", "--target", target_->Path(), "--config", config_});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("is no Firebird backup; nothing was changed"), std::string::npos)
      << refused.err;

  std::vector<std::string> arguments = Databases();
  arguments.insert(arguments.end(), {"--backup", folder / "made.fbk"});
  ASSERT_EQ(Cli(arguments).exit_status, 0);
  const RowList converted = AllRows();
  {
    // Another process holds the target (the embedded engine opens a file for one process).
    ChildProcess holder("/usr/bin/isql-fb", {"-q", "-user", "SYSDBA", target_->Path()}, {},
                        /*with_input=*/true);
    holder.WriteInput("select 'held' from rdb$database;\n");
    ASSERT_TRUE(holder.WaitForOut("held"));
    const ProcessResult busy =
        Cli({"--restore", folder / "made.fbk", "--target", target_->Path(), "--config", config_});
    EXPECT_EQ(busy.exit_status, 1);
    EXPECT_NE(busy.err.find("holds the target"), std::string::npos) << busy.err;
  }
  EXPECT_EQ(AllRows(), converted);
  EXPECT_NE(converted, before);

  const ProcessResult usage = Cli({"--restore", folder / "made.fbk", "--no-check"});
  EXPECT_EQ(usage.exit_status, 2);
}

// A target converted from a source with every phase at work, and verified against it.
class VerifyTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
    source_->Execute(WholeRunSource(5));
    target_ = std::make_unique<ScratchDatabase>(3, Utf16(demo::KestoSchema()));
    target_->Execute(WholeRunTarget());
    target_->Execute(UnrelatedTable());
    config_ = std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini";
    WriteSettings("[Run]\nBackup=0\n");
  }

  ProcessResult Verify(const std::string& report) {
    std::vector<std::string> arguments = Databases();
    arguments.insert(arguments.end(), {"--verify", "--report", report});
    return Cli(arguments);
  }

  std::string Report(const std::string& name) const {
    return std::filesystem::path(config_).parent_path() / name;
  }
};

// A clean run verifies equal, through --verify-after and through --verify on its own, and the
// verification changes nothing.
TEST_F(VerifyTest, ACleanRunVerifiesEqualAndTheVerificationChangesNothing) {
  std::vector<std::string> arguments = Databases();
  arguments.push_back("--verify-after");
  const ProcessResult run = Cli(arguments);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("pronto\nverified: "), std::string::npos) << run.out;
  const RowList converted = EveryTargetRow(*target_);
  const ProcessResult verified = Verify(Report("clean.csv"));
  EXPECT_EQ(verified.exit_status, 0) << verified.err;
  EXPECT_NE(verified.out.find(" rows equal\n"), std::string::npos) << verified.out;
  EXPECT_EQ(verified.out.substr(verified.out.find("verified: ")),
            run.out.substr(run.out.find("verified: ")));
  EXPECT_EQ(EveryTargetRow(*target_), converted);
}

// One changed product column, one deleted supplier and one extra product: each named with its
// key (and the column) on stderr and in the report, exit 1.
TEST_F(VerifyTest, EveryDifferenceIsNamedByKeyAndColumn) {
  ASSERT_EQ(Cli(Databases()).exit_status, 0);
  target_->Execute({u"update ACADPROD set NOME = 'MUDADO' where CODIGO = 2",
                    u"delete from ACADFORN where CODIGO = (select min(CODIGO) from ACADFORN)",
                    u"insert into ACADPROD (CODIGO, NOME) values (900, 'A MAIS')"});
  const RowList changed = EveryTargetRow(*target_);
  const std::string report = Report("differences.csv");
  const ProcessResult verified = Verify(report);
  EXPECT_EQ(verified.exit_status, 1) << verified.err;
  EXPECT_NE(verified.err.find("differs: ACADPROD CODIGO=2 (products), column NOME: expected "
                              "\"PRODUTO 2\", found \"MUDADO\".\n"),
            std::string::npos)
      << verified.err;
  EXPECT_NE(verified.err.find("extra: ACADPROD CODIGO=900 (products)"), std::string::npos)
      << verified.err;
  EXPECT_NE(verified.err.find("missing: ACADFORN CODIGO="), std::string::npos) << verified.err;
  EXPECT_NE(verified.err.find("3 differences"), std::string::npos) << verified.err;
  const std::string lines = ReadFile(report);
  EXPECT_NE(lines.find("differs,products,2,ID_PRODUTO=2,NOME,PRODUTO 2,MUDADO,ACADPROD CODIGO=2"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("extra,products,,,,,,ACADPROD CODIGO=900"), std::string::npos) << lines;
  EXPECT_NE(lines.find("missing,suppliers,"), std::string::npos) << lines;
  EXPECT_EQ(EveryTargetRow(*target_), changed);
}

// The rows a run without the failing rows leaves out are expected absent.
TEST_F(VerifyTest, ARunWithoutTheFailingRowsVerifiesEqual) {
  source_->Execute(
      {u"update PRODUTOS_DESCRICOES set DESCRICAO = "
       u"'Feijao Carioca Tipo 1 Pacote de 1 kg e mais um pouco de texto aqui' "
       u"where ID_PRODUTO = 2"});
  target_->Execute(
      {u"alter table ACADPROD drop NOME", u"alter table ACADPROD add NOME varchar(40)"});
  std::vector<std::string> arguments = Databases();
  arguments.insert(arguments.end(), {"--skip-failing-rows", "--verify-after"});
  const ProcessResult run = Cli(arguments);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const ProcessResult verified = Verify(Report("skipped.csv"));
  EXPECT_EQ(verified.exit_status, 0) << verified.err;
}

// A target without the primary key of ACADCLIE may hold a customer twice: the second is extra.
TEST_F(VerifyTest, ACustomerHeldTwiceByAKeylessTableIsExtra) {
  demo::KestoShape keyless;
  keyless.customer_primary_key = false;
  target_ = std::make_unique<ScratchDatabase>(3, Utf16(demo::KestoSchema(keyless)));
  target_->Execute(WholeRunTarget());
  config_ = std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini";
  WriteSettings("[Run]\nBackup=0\n");
  ASSERT_EQ(Cli(Databases()).exit_status, 0);
  target_->Execute({u"insert into ACADCLIE (CODIGO, NOME) values (2, 'DE NOVO')"});
  const ProcessResult verified = Verify(Report("twice.csv"));
  EXPECT_EQ(verified.exit_status, 1) << verified.err;
  EXPECT_NE(verified.err.find("extra: ACADCLIE CODIGO=2 (customers)"), std::string::npos)
      << verified.err;
  EXPECT_NE(verified.err.find(": 1 difference;"), std::string::npos) << verified.err;
}

// The converter speaks the locale's language, with its number forms, in what a person reads: the
// progress, the summaries, the text cuts, the report's name and --help. The keys scripts read and
// "pronto" stay as they are.
TEST_F(CliTest, SpeaksTheLanguageOfTheLocale) {
  if (std::setlocale(LC_ALL, "pt_BR.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale pt_BR.UTF-8 is not generated here: "
                    "localedef -i pt_BR -f UTF-8 pt_BR.UTF-8 (or locale-gen) makes it";
  }
  std::setlocale(LC_ALL, "C");
  source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
  source_->Execute(ProductRows(1000));
  source_->Execute(
      {u"update PRODUTOS_DESCRICOES set COMPL_DESCRICAO_1 = "
       u"'COMPLEMENTO LONGO DEMAIS' where ID_PRODUTO = 1"});
  const struct {
    const char* lang;
    std::vector<std::string> printed;  // in stderr and stdout, in this order
    const char* summary;               // the products' line of the summary, a regular expression
    const char* help;                  // a line of --help
  } cases[] = {
      {"C",
       {"source: ", "\nchecking products: 1,000/1,000 rows", "\nproducts: 1,000/1,000 rows",
        "norva2kesto-cli: products, column REFERENCIA2: text cut in 1 row, 9 characters lost.\n",
        "norva2kesto-cli: findings report: ", "\nphase ",
        " rows read rows written rows defaulted    seconds\n", "\nchecked in ",
        " s; findings by kind:\nphase ", "  would fail  skipped  text cut  city not found"},
       "\nproducts +1,000 +1,000 +[0-9,]+ +[0-9]+\\.[0-9]{2}\n",
       "  --check            only check: change nothing, exit 0 when the run would go through,\n"},
      {"pt_BR.UTF-8",
       {"source: ", "\nverificando produtos: 1.000/1.000 linhas", "\nprodutos: 1.000/1.000 linhas",
        "norva2kesto-cli: produtos, coluna REFERENCIA2: texto cortado em 1 linha, 9 caracteres "
        "perdidos.\n",
        "norva2kesto-cli: relatório de ocorrências: ", "\nfase ",
        " linhas lidas linhas gravadas linhas preenchidas   segundos\n", "\nverificado em ",
        " s; ocorrências por tipo:\nfase ",
        "  falhariam  puladas  texto cortado  cidade não encontrada"},
       "\nprodutos +1\\.000 +1\\.000 +[0-9.]+ +[0-9]+,[0-9]{2}\n",
       "  --check            só verifica: não altera nada, sai com 0 quando a execução "
       "passaria,\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.lang);
    const std::vector<std::string> locale = {"LC_ALL=", std::string("LANG=") + test.lang};
    const ProcessResult result = RunProcess(NORVA2KESTO_CLI, Databases(), [&] {
      std::vector<std::string> environment = Environment();
      environment.insert(environment.end(), locale.begin(), locale.end());
      return environment;
    }());
    ExpectNoSecret(result);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string printed = result.err + result.out;
    std::size_t at = 0;
    for (const std::string& text : test.printed) {
      at = printed.find(text, at);
      ASSERT_NE(at, std::string::npos) << text << "\n" << printed;
    }
    EXPECT_TRUE(std::regex_search(result.out, std::regex(test.summary))) << result.out;
    ASSERT_GE(result.out.size(), 7u);
    EXPECT_EQ(result.out.substr(result.out.size() - 7), "pronto\n") << result.out;

    const ProcessResult help = RunProcess(NORVA2KESTO_CLI, {"--help"}, locale);
    EXPECT_EQ(help.exit_status, 0) << help.err;
    EXPECT_NE(help.out.find(test.help), std::string::npos) << help.out;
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

// The window without a display to show it on: a plain message naming what is missing and how to
// do without, a failure status, and no bug report (beside the program or in the data folder).
TEST_F(CliTest, WindowWithoutADisplaySaysSoAndFilesNoBugReport) {
  const std::string window = NORVA2KESTO_WINDOW;
  if (window.empty()) GTEST_SKIP() << "built without the window";
  const std::filesystem::path beside =
      std::filesystem::path(window).parent_path() / "bugreport.txt";
  const auto size_of = [](const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? -1 : static_cast<long long>(size);
  };
  const long long before = size_of(beside);
  const struct {
    const char* name;
    std::vector<std::string> environment;  // for env(1): unset, then set
  } cases[] = {
      {"nothing set", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"}},
      {"all empty", {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}},
      {"X11 asked for", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::string> arguments = test.environment;
    arguments.insert(arguments.end(), {"XDG_DATA_HOME=" + DataHome(), window});
    const ProcessResult result = RunProcess("/usr/bin/env", arguments);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.err,
              "norva2kesto: there is no display to show the window on: neither DISPLAY (X11) nor "
              "WAYLAND_DISPLAY (Wayland) is set. Start it in a desktop session, or set "
              "QT_QPA_PLATFORM=offscreen to run it without a screen.\n");
    EXPECT_EQ(size_of(beside), before);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(DataHome()) / "norva2kesto" /
                                         "bugreport.txt"));
  }
}

}  // namespace
}  // namespace testsupport
