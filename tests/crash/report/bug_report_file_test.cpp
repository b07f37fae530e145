#include "crash/report/bug_report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "crash/report/report_text.h"
#include "support/environment.h"
#include "support/temp_folder.h"

namespace crash {
namespace {

using testsupport::TempFolder;

// A report as ComposeReport lays it out, of one failure, padded to about `size` bytes.
std::string Report(std::string_view checksum, std::string_view message = "connection refused",
                   size_t size = 0) {
  ReportText report;
  report.Field(kDateField, "2026-12-16 10:00:00 +0000");
  report.Field(kExecutableField, "norva2kesto");
  report.Field(kVersionField, "1.0.0.0");
  report.Field(kModuleField, "norva2kesto");
  report.Field(kErrorClassField, "db::ServerError");
  report.Field("error message", message);
  report.Field(kChecksumField, checksum);
  report.Field(kCountField, "1");
  report.Section("modules");
  while (report.Text().size() < size) report.Line(std::string(70, 'm'));
  return report.Text();
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class BugReportFileTest : public testing::Test {
 protected:
  TempFolder folder_;
  BugReportFile file_{folder_ / "bugreport.txt"};
};

TEST_F(BugReportFileTest, SameFailureIsOneEntryThatCountsOccurrences) {
  file_.Append(Report("0badcafe", "first message"));
  file_.Append(Report("0badcafe", "second message"));  // the message is no part of the identity
  ASSERT_EQ(file_.Reports().size(), 1u);
  EXPECT_EQ(FieldValue(file_.Reports()[0], kCountField), "2");
  EXPECT_EQ(FieldValue(file_.Reports()[0], "error message"), "second message");

  file_.Append(Report("0badcafe"));
  EXPECT_EQ(FieldValue(file_.Reports()[0], kCountField), "3");
}

TEST_F(BugReportFileTest, EveryIdentifyingFieldTellsFailuresApart) {
  const std::string_view fields[] = {kExecutableField, kVersionField, kModuleField,
                                     kErrorClassField, kChecksumField};
  for (std::string_view field : fields) {
    SCOPED_TRACE(std::string(field));
    file_.Remove();
    file_.Append(Report("0badcafe"));
    file_.Append(WithFieldValue(Report("0badcafe"), field, "other"));
    const auto reports = file_.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(FieldValue(reports[0], kCountField), "1");
    EXPECT_EQ(FieldValue(reports[1], kCountField), "1");
  }
}

TEST_F(BugReportFileTest, ReplacedEntryMovesToTheEnd) {
  file_.Append(Report("aaaaaaaa"));
  file_.Append(Report("bbbbbbbb"));
  file_.Append(Report("aaaaaaaa"));
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(FieldValue(reports[0], kChecksumField), "bbbbbbbb");
  EXPECT_EQ(FieldValue(reports[1], kChecksumField), "aaaaaaaa");
  EXPECT_EQ(FieldValue(reports[1], kCountField), "2");
}

TEST_F(BugReportFileTest, EachReportIsFollowedByAnEmptyLineAndOnlyTheOwnerMayReadIt) {
  const std::string report = Report("0badcafe", "line one\n\nline three after an empty one");
  file_.Append(report);
  file_.Append(Report("12345678"));
  const std::string text = ReadAll(file_.Path());
  EXPECT_EQ(text.substr(0, report.size() + 1), report + "\n");
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  EXPECT_EQ(file_.Reports().size(), 2u);  // the message's empty line did not split the report
  struct stat status {};
  ASSERT_EQ(stat(file_.Path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(BugReportFileTest, FileOverTheLimitKeepsNewestReportsUnder75000BytesPlusTheNewOne) {
  int written = 0;
  while (std::filesystem::exists(file_.Path()) == false ||
         std::filesystem::file_size(file_.Path()) <= BugReportFile::kSizeLimit) {
    file_.Append(Report("old" + std::to_string(written++), "old", 4000));
  }
  const std::string newest_old = "old" + std::to_string(written - 1);
  const std::string added = Report("new00000", "new", 4000);

  file_.Append(added);

  const auto reports = file_.Reports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports.back(), added);
  size_t older = 0;
  for (size_t i = 0; i + 1 < reports.size(); ++i) older += reports[i].size() + 1;
  EXPECT_LT(older, BugReportFile::kSizeAfterTrim);
  EXPECT_GE(older + 4100, BugReportFile::kSizeAfterTrim);  // no more removed than needed
  EXPECT_EQ(FieldValue(reports[reports.size() - 2], kChecksumField), newest_old);
  EXPECT_EQ(std::filesystem::file_size(file_.Path()), older + added.size() + 1);
}

TEST_F(BugReportFileTest, FileAtTheLimitIsNotTrimmed) {
  while (!std::filesystem::exists(file_.Path()) ||
         std::filesystem::file_size(file_.Path()) + 4100 < BugReportFile::kSizeLimit) {
    file_.Append(Report("old" + std::to_string(file_.Reports().size()), "old", 4000));
  }
  const size_t count = file_.Reports().size();
  file_.Append(Report("new00000", "new", 3000));
  EXPECT_EQ(file_.Reports().size(), count + 1);
}

// A bugreport.txt that is a symbolic link (to a file with secrets, say) is neither read into the
// next report nor written through; what it points to stays as it was.
TEST_F(BugReportFileTest, ASymbolicLinkIsNeitherFollowedNorReplaced) {
  const std::filesystem::path secret = folder_ / "secret.txt";
  const std::string secret_text = Report("5ec2e7", "the contents of another file");
  std::ofstream(secret, std::ios::binary) << secret_text;
  std::filesystem::create_symlink(secret, file_.Path());
  EXPECT_TRUE(file_.Reports().empty());
  EXPECT_THROW(file_.Append(Report("0badcafe")), std::runtime_error);
  EXPECT_EQ(ReadAll(secret), secret_text);
  EXPECT_TRUE(std::filesystem::is_symlink(file_.Path()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST(BugReportFileLocation, BesideTheProgramWhenWritableElseInTheUserDataFolder) {
  TempFolder program_folder;
  TempFolder data_home;
  const testsupport::ScopedEnvironment data_set("XDG_DATA_HOME", data_home.Path().string());
  const std::filesystem::path& program = program_folder.Path();
  const std::filesystem::path& data = data_home.Path();

  EXPECT_EQ(BugReportFile::Location(program), program / "bugreport.txt");
  const auto fallback = BugReportFile::Location(program / "does-not-exist");
  EXPECT_EQ(fallback, data / "norva2kesto" / "bugreport.txt");
  EXPECT_TRUE(std::filesystem::is_directory(fallback.parent_path()));

  // A data folder others may write to is not written to.
  ASSERT_EQ(chmod(fallback.parent_path().c_str(), 0777), 0);
  EXPECT_THROW(BugReportFile(fallback).Append(Report("0badcafe")), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(fallback));
}

}  // namespace
}  // namespace crash
