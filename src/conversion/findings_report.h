// The findings report: every finding of a check or a run as one line of a CSV file that opens in a
// spreadsheet, so that an operator can sort and filter the rows that need attention.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/findings.h"
#include "files/atomic_file.h"

namespace conversion {

// The report cannot be created or written (no permission, disk full), or its destination must not
// be overwritten (a database, a symbolic link, ...). The message names the file and says why.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const std::string& message, bool refused = false)
      : std::runtime_error(message), refused_(refused) {}
  // The destination or the default folder exists but must not be used (files::FileError's
  // kRefused): the operator's to mend, never to be passed over.
  bool Refused() const { return refused_; }

 private:
  bool refused_;
};

// Writes RFC 4180 CSV in UTF-8: lines end in CR LF, a field holding a comma, a quote, CR or LF is
// quoted with its quotes doubled. The file starts with a UTF-8 byte order mark, without which
// Excel reads the file in the machine's ANSI code page and garbles every accented name
// (LibreOffice and Python's "utf-8-sig" take the mark as what it is). Then the header row:
//   kind,phase,source_row,source_key,target_column,source_value,written_value,message
// `kind` is KindName; `source_row` is empty for a finding of no row (kNullsDefaulted). A surrogate
// without its pair, which no code page decodes to, is written as U+FFFD.
//
// A field that a spreadsheet would take for a formula (one starting with '=', '+', '-', '@', a tab
// or CR; "+5" and "-0,50", plain numbers, excepted) is written with an apostrophe before it, the
// usual guard against formulas in data, so "=1+1" is shown as the text '=1+1: nothing is lost,
// the apostrophe is the report's and not the data's.
//
// Kinds in the order of what needs action: every "would fail" line, then "skipped", "city not
// found", "key repeated", "text cut" and "nulls defaulted"; within a kind, in the order found.
// Findings are not kept in memory: each kind's lines go, through a buffer, to an unnamed file of
// its own in the report's folder as they are added, and Close() puts them together. "text cut"
// lines are listed up to ReportOptions::text_cuts_listed_per_column per phase and column; one more
// line then says how many more that column had. Failures and skipped rows are always all listed.
//
// The report is written beside its destination and renamed into place by Close() only when it is
// complete (files/atomic_file.h): the destination is checked before anything is connected (no
// database, none of the run's databases, no symbolic link, no folder, no file of another user),
// and a report that fails or is discarded leaves it as it was.
struct ReportOptions {
  // The run's databases as the settings name them: never a report's destination, under any name.
  std::vector<std::filesystem::path> databases;
  long long text_cuts_listed_per_column = 10000;
  // How many reports the default folder keeps, the newest; 0 keeps all. Only reports of that
  // folder named as InDefaultFolder names them are ever removed, never a file named by the
  // operator.
  int keep_reports = 30;
};

class FindingsReport final : public FindingsSink {
 public:
  // A report to `path`. Throws ReportError when the destination may not be written.
  explicit FindingsReport(std::filesystem::path path, ReportOptions options = {});
  // A report in DefaultReportFolder(), to be named findings-YYYYMMDD-HHMMSS.csv by the local time
  // of this call, or findings-YYYYMMDD-HHMMSS-2.csv, -3, ... when Close() finds that name taken.
  // Close() then removes the oldest reports beyond ReportOptions::keep_reports. Throws
  // ReportError when the folder cannot be made or used.
  static std::unique_ptr<FindingsReport> InDefaultFolder(ReportOptions options = {});
  ~FindingsReport();  // as Discard()
  FindingsReport(const FindingsReport&) = delete;
  FindingsReport& operator=(const FindingsReport&) = delete;

  // Throws ReportError when a buffer cannot be written, and on every later call after that.
  void Add(const Finding& finding) override;

  // Writes the report and renames it into place; throws ReportError on failure.
  void Close();
  // For a check or run that failed or was stopped: Close() when the report holds a finding;
  // otherwise (it ended before it found anything, most often before it read a row) Discard().
  void CloseAfterFailure();
  // Leaves the destination as it was and removes everything written so far.
  void Discard() noexcept;

  // The report's file: the destination; after Close() of a default report, the name it got.
  const std::filesystem::path& Path() const { return path_; }
  long long Findings() const { return findings_; }
  // The text cuts added so far, by phase and column, listed or not.
  const std::vector<TextCutColumn>& TextCuts() const { return text_cuts_.Columns(); }

 private:
  struct Section {
    int fd = -1;
    std::string buffer;
  };

  FindingsReport(std::filesystem::path path, ReportOptions options, bool in_default_folder);
  void Flush(Section& section);
  void RemoveOldReports() const;
  [[noreturn]] void Fail(const std::string& why);  // remembers the failure for later calls

  std::filesystem::path path_;
  ReportOptions options_;
  bool in_default_folder_;
  std::unique_ptr<files::AtomicFile> file_;
  // The check's kinds, the verification's, then kRunFailed.
  std::array<Section, kFindingKinds + 2> sections_;
  TextCutTally text_cuts_;
  long long findings_ = 0;
  std::string failure_;  // the message of the first write that failed; "" while all went well
};

// Where a report goes when none is named: the user data folder's reports/ (files/user_data.h),
// created 0700. Throws ReportError when it cannot be made, or is writable by others or another
// user's.
std::filesystem::path DefaultReportFolder();

}  // namespace conversion
