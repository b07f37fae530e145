// The findings report: CSV that a spreadsheet reads back to the same values, private files in a
// private folder, and a write that fails is reported with the file's name.
#include "conversion/findings_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/temp_folder.h"

namespace conversion {
namespace {

using testsupport::ScopedEnvironment;

constexpr std::string_view kStart =
    "\xEF\xBB\xBF"
    "kind,phase,source_row,source_key,target_column,source_value,written_value,message\r\n";

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

unsigned Mode(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The records of an RFC 4180 text (CR LF between records, a quoted field may hold commas, CR, LF
// and doubled quotes); nothing when the text breaks the form.
std::optional<std::vector<std::vector<std::string>>> Rfc4180Records(std::string_view text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  while (!text.empty()) {
    std::string& field = records.back().back();
    if (text[0] == '"' && field.empty()) {
      std::size_t at = 1;
      for (;; ++at) {
        if (at >= text.size()) return std::nullopt;
        if (text[at] != '"') {
          field += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          break;
        }
      }
      text.remove_prefix(at + 1);
      if (!text.empty() && text[0] != ',' && !text.starts_with("\r\n")) return std::nullopt;
    } else if (text[0] == ',') {
      records.back().emplace_back();
      text.remove_prefix(1);
    } else if (text.starts_with("\r\n")) {
      text.remove_prefix(2);
      if (!text.empty()) records.emplace_back(1);
    } else if (text[0] == '"' || text[0] == '\r' || text[0] == '\n') {
      return std::nullopt;  // a quote, CR or LF in an unquoted field
    } else {
      field += text[0];
      text.remove_prefix(1);
    }
  }
  return records;
}

Finding TextCut(std::u16string source_value) {
  return {.kind = FindingKind::kTextCut,
          .phase = "products",
          .source_row = 12,
          .source_key = "ID_PRODUTO=9",
          .target_column = "DESCRICAO",
          .source_value = std::move(source_value),
          .written_value = u"x",
          .message = "lost 3 characters"};
}

// Each value is written as the source value of a finding; the line must hold it as RFC 4180 says,
// guarded where a spreadsheet would take it for a formula.
TEST(FindingsReportTest, WritesEveryValueSoThatASpreadsheetReadsItBack) {
  const struct {
    std::u16string value;
    std::string field;
  } cases[] = {
      {u"", ""},
      {u"ARROZ", "ARROZ"},
      {u"a,b", "\"a,b\""},
      {u"12\" TV \"LED\"", "\"12\"\" TV \"\"LED\"\"\""},
      {u"linha 1\r\nlinha 2", "\"linha 1\r\nlinha 2\""},
      {u"só LF\n", "\"só LF\n\""},
      {u"só CR\rno meio", "\"só CR\rno meio\""},  // a lone CR ends a record for some readers
      {u"AÇÃO ÓTICA São João", "AÇÃO ÓTICA São João"},
      {u"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {u"+55 11 5555", "\"'+55 11 5555\""},
      {u"-1+1", "\"'-1+1\""},
      {u"@SUM(A1)", "\"'@SUM(A1)\""},
      {u"\tTAB", "\"'\tTAB\""},
      {u"\rCR", "\"'\rCR\""},
      {u"-5", "-5"},  // plain numbers stay numbers
      {u"+5", "+5"},
      {u"-0,50", "\"-0,50\""},
      {u"3.25", "3.25"},
      {u"a=b", "a=b"},          // only a leading sign starts a formula
      {u"\xd800!", "\uFFFD!"},  // a surrogate without its pair
  };
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder / "findings.csv";
  std::string text_cuts;
  FindingsReport report(file);
  for (const auto& test_case : cases) {
    report.Add(TextCut(test_case.value));
    text_cuts += "text cut,products,12,ID_PRODUTO=9,DESCRICAO," + test_case.field +
                 ",x,lost 3 characters\r\n";
  }
  Finding nulls;
  nulls.kind = FindingKind::kNullsDefaulted;
  nulls.phase = "customers";
  nulls.target_column = "FONE";
  nulls.message = "4,012 NULLs written as ''";
  report.Add(nulls);
  Finding platform;  // a message of the platform holding a byte of the code page
  platform.phase = "suppliers";
  platform.source_row = 301;
  platform.source_key = "ID_FORNECEDOR=7";
  platform.message = "caf\xe9 is too long";
  report.Add(platform);
  report.Close();
  const auto records = Rfc4180Records(Read(file).substr(3));
  ASSERT_TRUE(records);
  for (const auto& record : *records) EXPECT_EQ(record.size(), 8u);
  EXPECT_EQ((*records)[5][5], "12\" TV \"LED\"");  // after the header, the failure, 3 cuts
  // What needs action first, whatever the order found.
  EXPECT_EQ(Read(file),
            std::string(kStart) +
                "would fail,suppliers,301,ID_FORNECEDOR=7,,,,caf\uFFFD is too long\r\n" +
                text_cuts + "nulls defaulted,customers,,,FONE,,,\"4,012 NULLs written as ''\"\r\n");
  EXPECT_EQ(Mode(file), 0600u);
}

TEST(FindingsReportTest, OverwritesOnlyARegularFileAndMakesItPrivate) {
  testsupport::TempFolder folder;
  const std::filesystem::path existing = folder / "old.csv";
  std::ofstream(existing) << "an older report, longer than the new one will be ............";
  std::filesystem::permissions(existing, std::filesystem::perms(0644));
  FindingsReport report(existing);
  report.Close();
  EXPECT_EQ(Read(existing), kStart);
  EXPECT_EQ(Mode(existing), 0600u);

  const std::filesystem::path pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::filesystem::path& refused :
       {folder.Path(), pipe, std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(refused);
    try {
      FindingsReport refused_report(refused);
      ADD_FAILURE() << "accepted";
    } catch (const ReportError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot write the findings report '" + refused.string() +
                    "': it is a folder, a device or a pipe. Name a new file, or an existing file "
                    "to overwrite.");
    }
  }
  try {
    FindingsReport report_in_no_folder(folder / "none" / "findings.csv");
    ADD_FAILURE() << "accepted";
  } catch (const ReportError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot write the findings report '" +
                                             (folder / "none" / "findings.csv").string() +
                                             "': No such file or directory");
  }
}

// A file that cannot grow (here by the process's file size limit, as a full disk would) fails the
// Add that fills the buffer, and every later call, with the file's name and the reason.
TEST(FindingsReportTest, AFailedWriteIsReportedWithTheFile) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder / "findings.csv";
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string expected =
      "Cannot write the findings report '" + file.string() + "': " + std::strerror(EFBIG);
  {
    FindingsReport report(file);
    try {
      for (int row = 0; row < 10000; ++row) report.Add(TextCut(std::u16string(100, u'A')));
      report.Close();
      ADD_FAILURE() << "a write beyond the limit went through";
    } catch (const ReportError& error) {
      EXPECT_EQ(error.what(), expected);
    }
    try {
      report.Close();
      ADD_FAILURE() << "the failure was forgotten";
    } catch (const ReportError& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
}

TEST(FindingsReportTest, DefaultPathIsAPrivateFolderOfTheUsersData) {
  testsupport::TempFolder folder;
  const std::string home = (folder / "home").string();
  const std::string data = (folder / "data" / "deep").string();
  const struct {
    std::optional<std::string> xdg_data_home;
    std::filesystem::path reports;
  } cases[] = {
      {data, folder / "data" / "deep" / "norva2kesto" / "reports"},
      {std::nullopt, folder / "home" / ".local" / "share" / "norva2kesto" / "reports"},
      {"", folder / "home" / ".local" / "share" / "norva2kesto" / "reports"},
      {"relative/data", folder / "home" / ".local" / "share" / "norva2kesto" / "reports"},
  };
  const ScopedEnvironment home_set("HOME", home);
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.reports);
    const ScopedEnvironment data_set("XDG_DATA_HOME", test_case.xdg_data_home);
    const std::unique_ptr<FindingsReport> report = FindingsReport::InDefaultFolder();
    report->Close();
    const std::filesystem::path file = report->Path();
    EXPECT_EQ(file.parent_path(), test_case.reports);
    EXPECT_TRUE(std::regex_match(file.filename().string(),
                                 std::regex(R"(findings-\d{8}-\d{6}(-\d+)?\.csv)")))
        << file;
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Read(file), kStart);
  }
  // Every folder the function made is private (the test's own folder existed before).
  for (const std::filesystem::path& made :
       {folder / "data", folder / "data" / "deep", folder / "data" / "deep" / "norva2kesto",
        cases[0].reports, folder / "home", folder / "home" / ".local",
        folder / "home" / ".local" / "share", cases[1].reports}) {
    EXPECT_EQ(Mode(made), 0700u) << made;
  }
}

// With the names of this and the next few seconds taken, twice, the next report gets -3.
TEST(FindingsReportTest, DefaultPathTakesTheNextFreeNumber) {
  testsupport::TempFolder folder;
  const ScopedEnvironment data_set("XDG_DATA_HOME", folder.Path().string());
  const std::filesystem::path reports = DefaultReportFolder();
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> stamps;
  for (int second = 0; second < 5; ++second) {
    const std::time_t then = now + second;
    std::tm local{};
    ::localtime_r(&then, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    stamps.push_back(stamp);
    std::ofstream(reports / ("findings-" + stamps.back() + ".csv"));
    std::ofstream(reports / ("findings-" + stamps.back() + "-2.csv"));
  }
  const std::unique_ptr<FindingsReport> report = FindingsReport::InDefaultFolder();
  report->Close();
  const std::string name = report->Path().filename().string();
  const std::string stamp = name.substr(std::string("findings-").size(), 15);
  EXPECT_NE(std::find(stamps.begin(), stamps.end(), stamp), stamps.end()) << name;
  EXPECT_EQ(name, "findings-" + stamp + "-3.csv");
  EXPECT_EQ(Read(report->Path()), kStart);
}

Finding Of(FindingKind kind, std::string phase, long long row, std::string column = "") {
  Finding finding;
  finding.kind = kind;
  finding.phase = std::move(phase);
  finding.source_row = row;
  finding.target_column = std::move(column);
  return finding;
}

// The lines of `report` after its header: kind, phase, row and column of each.
std::vector<std::string> Lines(const std::filesystem::path& report) {
  std::string text = Read(report).substr(kStart.size());
  std::vector<std::string> lines;
  for (std::size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2)) {
    const std::string line = text.substr(0, end);
    std::size_t field = 0;
    std::string kept;
    for (std::size_t start = 0, comma; field < 5; start = comma + 1, ++field) {
      comma = line.find(',', start);
      if (field != 3) kept += (kept.empty() ? "" : ",") + line.substr(start, comma - start);
    }
    lines.push_back(kept);
  }
  return lines;
}

// Found in any order, written with what needs action first; text cuts listed up to the cap per
// phase and column, then one line counts the rest; failures and skipped rows never capped.
TEST(FindingsReportTest, LeadsWithWhatNeedsActionAndCapsTextCutsPerColumn) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder / "findings.csv";
  ReportOptions options;
  options.text_cuts_listed_per_column = 2;
  FindingsReport report(file, options);
  for (long long row = 1; row <= 4; ++row) {
    Finding cut = Of(FindingKind::kTextCut, "products", row, "NOME");
    cut.source_value = std::u16string(static_cast<std::size_t>(10 + row), u'A');
    cut.written_value = u"AAAAAAAAAA";
    report.Add(cut);
    report.Add(Of(FindingKind::kWouldFail, "products", row, "CODIGO"));
  }
  report.Add(Of(FindingKind::kNullsDefaulted, "products", 0, "FONE"));
  report.Add(Of(FindingKind::kTextCut, "customers", 1, "NOME"));
  report.Add(Of(FindingKind::kKeyRepeated, "products", 5));
  report.Add(Of(FindingKind::kCityNotFound, "customers", 2, "CIDADE"));
  report.Add(Of(FindingKind::kSkipped, "products", 3, "CODIGO"));
  report.Add(Of(FindingKind::kWouldFail, "suppliers", 9));
  report.Close();
  EXPECT_EQ(Lines(file), (std::vector<std::string>{
                             "would fail,products,1,CODIGO",
                             "would fail,products,2,CODIGO",
                             "would fail,products,3,CODIGO",
                             "would fail,products,4,CODIGO",
                             "would fail,suppliers,9,",
                             "skipped,products,3,CODIGO",
                             "city not found,customers,2,CIDADE",
                             "key repeated,products,5,",
                             "text cut,products,1,NOME",
                             "text cut,products,2,NOME",
                             "text cut,customers,1,NOME",
                             "text cut,products,,NOME",
                             "nulls defaulted,products,,FONE",
                         }));
  EXPECT_NE(Read(file).find("text cut,products,,,NOME,,,2 more rows lost text in this column; "
                            "they are not listed\r\n"),
            std::string::npos);
  // Every line, the count of the cuts not listed too, is a record of the header's eight fields.
  const auto records = Rfc4180Records(Read(file).substr(3));
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), 14u);
  for (const auto& record : *records) EXPECT_EQ(record.size(), 8u);
  EXPECT_EQ(report.Findings(), 14);
  // The summaries' view of the cuts: every cut counted, listed or not.
  ASSERT_EQ(report.TextCuts().size(), 2u);
  EXPECT_EQ(report.TextCuts()[0].phase, "products");
  EXPECT_EQ(report.TextCuts()[0].target_column, "NOME");
  EXPECT_EQ(report.TextCuts()[0].cuts, 4);
  EXPECT_EQ(report.TextCuts()[0].longest_loss, 4u);
  EXPECT_EQ(report.TextCuts()[1].phase, "customers");
  EXPECT_EQ(report.TextCuts()[1].cuts, 1);
}

// A report that fails, or ends before it found anything, leaves the destination as it was and
// nothing beside it; one that found something is kept when its run fails.
TEST(FindingsReportTest, AnUnfinishedReportLeavesTheDestinationAsItWas) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder / "findings.csv";
  const std::string earlier = "the report of an earlier run\n";
  std::ofstream(file, std::ios::binary) << earlier;
  {
    FindingsReport report(file);
    report.CloseAfterFailure();  // the run ended before its first row
  }
  {
    FindingsReport report(file);
    report.Add(Of(FindingKind::kWouldFail, "products", 1));
    // Neither closed nor discarded: as if the program ended by an exception.
  }
  EXPECT_EQ(Read(file), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);
  FindingsReport report(file);
  report.Add(Of(FindingKind::kWouldFail, "products", 1));
  report.CloseAfterFailure();
  EXPECT_EQ(Lines(file), std::vector<std::string>{"would fail,products,1,"});
}

// The default folder keeps the newest reports, 30 unless told otherwise; a file of another name
// there, as an operator names one, is never removed.
TEST(FindingsReportTest, TheDefaultFolderKeepsTheNewestReports) {
  testsupport::TempFolder folder;
  const ScopedEnvironment data_set("XDG_DATA_HOME", folder.Path().string());
  const std::filesystem::path reports = DefaultReportFolder();
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::vector<std::filesystem::path> old;
  for (int day = 1; day <= 31; ++day) {
    char name[64];
    std::snprintf(name, sizeof name, "findings-202601%02d-120000.csv", day);
    old.push_back(reports / name);
    std::ofstream(old.back()) << "old";
    std::filesystem::last_write_time(old.back(), an_hour_ago + std::chrono::seconds(day));
  }
  const std::filesystem::path named = reports / "minha-conferencia.csv";
  std::ofstream(named) << "named by the operator";
  std::filesystem::last_write_time(named, an_hour_ago);

  const std::unique_ptr<FindingsReport> report = FindingsReport::InDefaultFolder();
  report->Close();
  // 31 old and a new one: the two oldest go.
  EXPECT_FALSE(std::filesystem::exists(old[0]));
  EXPECT_FALSE(std::filesystem::exists(old[1]));
  for (std::size_t kept = 2; kept < old.size(); ++kept) {
    EXPECT_TRUE(std::filesystem::exists(old[kept])) << old[kept];
  }
  EXPECT_TRUE(std::filesystem::exists(report->Path()));
  EXPECT_EQ(Read(named), "named by the operator");

  ReportOptions keep_two;
  keep_two.keep_reports = 2;
  const std::unique_ptr<FindingsReport> second = FindingsReport::InDefaultFolder(keep_two);
  second->Close();
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(reports)) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[2], "minha-conferencia.csv");
  EXPECT_TRUE(std::filesystem::exists(second->Path()));
  EXPECT_TRUE(std::filesystem::exists(report->Path()));

  // A report named by the operator removes nothing, even in that folder.
  FindingsReport named_report(reports / "outra.csv", keep_two);
  named_report.Close();
  EXPECT_TRUE(std::filesystem::exists(second->Path()));
  EXPECT_TRUE(std::filesystem::exists(report->Path()));
}

}  // namespace
}  // namespace conversion
