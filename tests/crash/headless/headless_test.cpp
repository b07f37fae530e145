// The last-chance handling of a program without a window: each kind of failure leaves its report
// and says on stderr where it went, with the secret masked everywhere.
#include <gtest/gtest.h>
#include <signal.h>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace crash {
namespace {

TEST(HeadlessTest, EachFailureLeavesItsReportAndSaysWhereItWent) {
  struct Case {
    std::string failure;
    int exit_status;
    std::string error_class, message, failing_function;
  };
  const Case cases[] = {
      {"throw", 1, "std::logic_error", "invariant broken after login with ********",
       "CheckInvariant"},
      {"terminate", 128 + SIGABRT, "std::logic_error", "invariant broken after login with ********",
       "CheckInvariant"},
      {"segv", 128 + SIGSEGV, "SIGSEGV", "segmentation fault: write of address 0x0 (not mapped)",
       "WriteThroughNull"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    testsupport::TempFolder folder;
    const std::filesystem::path file = folder / "bugreport.txt";

    const testsupport::ProcessResult result =
        testsupport::RunProcess(HEADLESS_HELPER, {c.failure, file.string()});

    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.err, "headless_helper: program error: " + c.error_class + ": " + c.message +
                              "\nheadless_helper: the bug report was written to " + file.string() +
                              "\n");
    const auto reports = BugReportFile(file).Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    EXPECT_EQ(FieldValue(report, kExecutableField), "headless_helper");
    EXPECT_EQ(FieldValue(report, kErrorClassField), c.error_class);
    EXPECT_EQ(FieldValue(report, "error message"), c.message);
    const size_t failing = report.find(", failing, stack ");
    ASSERT_NE(failing, std::string::npos) << report;
    const size_t first_frame = report.find('\n', failing) + 1;
    EXPECT_NE(report.substr(first_frame, report.find('\n', first_frame) - first_frame)
                  .find(c.failing_function),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("quilbonza"), std::string::npos);
  }
}

}  // namespace
}  // namespace crash
