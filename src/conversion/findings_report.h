// The findings report: every finding of a check or a run as one line of a CSV file that opens in a
// spreadsheet, so that an operator can sort and filter the rows that need attention.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "conversion/findings.h"

namespace conversion {

// The report cannot be created or written (no permission, disk full, not a regular file). The
// message names the file and says why.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
// Lines are written as they are added, through a buffer. Close() writes what is buffered and
// throws ReportError on failure; call it at the end of a run, since the destructor, which also
// writes what is buffered, cannot report a failure.
class FindingsReport final : public FindingsSink {
 public:
  // Creates `path` readable and writable by its owner only (0600), or overwrites it when it exists
  // and is a regular file (made 0600 as well: the report holds names and addresses). Throws
  // ReportError for an existing folder, device or pipe and when the file cannot be opened.
  explicit FindingsReport(std::filesystem::path path);
  ~FindingsReport();
  FindingsReport(const FindingsReport&) = delete;
  FindingsReport& operator=(const FindingsReport&) = delete;

  // Throws ReportError when a buffer cannot be written, and on every later call after that.
  void Add(const Finding& finding) override;
  void Close();

  const std::filesystem::path& Path() const { return path_; }

 private:
  void AppendNarrowField(std::string_view text);  // UTF-8, or bytes of a code page
  void AppendField(std::string_view field);        // UTF-8
  void Flush();
  [[noreturn]] void Fail(int error_number);  // remembers the failure for later calls

  std::filesystem::path path_;
  int fd_ = -1;
  std::string buffer_;
  std::string failure_;  // the message of the first write that failed; "" while all went well
};

// Where a report goes when none is named: $XDG_DATA_HOME/norva2kesto/reports (without
// XDG_DATA_HOME, ~/.local/share/norva2kesto/reports), the folders created 0700, and in it
// findings-YYYYMMDD-HHMMSS.csv by local time, or findings-YYYYMMDD-HHMMSS-2.csv, -3, ... when
// that name is taken. The file is created empty (0600) so that two runs started in the same second
// get different names. Throws ReportError naming the folder or the file when it cannot.
std::filesystem::path DefaultReportPath();

}  // namespace conversion
