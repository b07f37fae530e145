// What the converter prints of a run: a server's message on its own lines, values cut on a
// terminal and whole elsewhere, and a phase's progress counted in the rows it converts.
#include "cli/progress_reporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace cli {
namespace {

// A reporter writing into a temporary file, read back as text.
class ReporterOutput {
 public:
  ReporterOutput() : file_(std::tmpfile(), &std::fclose) {}
  std::FILE* File() const { return file_.get(); }
  std::string Text() const {
    std::fflush(file_.get());
    std::rewind(file_.get());
    std::string text;
    for (int c = std::fgetc(file_.get()); c != EOF; c = std::fgetc(file_.get())) {
      text += static_cast<char>(c);
    }
    return text;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

TEST(ProgressReporterTest, ServerMessagesKeepTheirLineBreaksAndDataStaysEscaped) {
  const struct {
    bool live;
    const char* printed;
  } cases[] = {
      {false,
       "norva2kesto-cli: the run failed in phase products at source row 3 (ID_PRODUTO=3\\x1b): "
       "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 8\n-\\x1b[2J\n"},
      {true,
       "\nnorva2kesto-cli: the run failed in phase products at source row 3 (ID_PRODUTO=3\\x1b): "
       "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 8\n-\\x1b[2J\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.live);
    ReporterOutput progress, summary;
    ProgressReporter reporter(progress.File(), summary.File(), test.live);
    conversion::RunFailure failure;
    failure.phase = "products";
    failure.source_row = 3;
    failure.source_key = "ID_PRODUTO=3\x1b";
    failure.message =
        "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 8\n-\x1b[2J";
    reporter.PhaseStarted({"products", "ACADPROD", 10});
    const std::string before = progress.Text();
    reporter.RunFailed(failure);
    EXPECT_EQ(progress.Text().substr(before.size()), test.printed);
  }
}

// 20 failing rows of 32,000 characters each would print 640 KB on a terminal: there each value is
// cut at 200 characters and says how long it is; elsewhere it is whole.
TEST(ProgressReporterTest, LongValuesAreCutOnATerminalOnly) {
  const std::u16string value = u"é" + std::u16string(31999, u'x');
  conversion::CheckResult result;
  result.phases.push_back({"products", 1, 1});
  result.failing.push_back({conversion::FindingKind::kWouldFail, "products", 1, "ID_PRODUTO=1",
                            "NOME", value, value,
                            "Trying to store a string of length 32000 into a field of length 30"});
  const std::string cut = "é" + std::string(199, 'x') + "… (32,000 characters)";
  const std::string whole = "é" + std::string(31999, 'x');
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live);
    ReporterOutput progress, summary;
    ProgressReporter reporter(progress.File(), summary.File(), live);
    reporter.CheckFinished(result);
    EXPECT_EQ(progress.Text(),
              "norva2kesto-cli: 1 row would fail:\n  products, source row 1 (ID_PRODUTO=1), column "
              "NOME, value '" +
                  (live ? cut : whole) +
                  "': Trying to store a string of length 32000 into a field of length 30\n");
  }
}

// A run without the failing rows writes the others: its progress counts up to those, and the time
// left is that of the rows still to write.
TEST(ProgressReporterTest, ProgressCountsOnlyTheRowsThePhaseConverts) {
  ReporterOutput progress, summary;
  ProgressReporter reporter(progress.File(), summary.File(), false, true);
  reporter.PhaseStarted({"products", "ACADPROD", 1000, 900});
  EXPECT_EQ(progress.Text(), "products: 0/100 rows\n");
}

}  // namespace
}  // namespace cli
