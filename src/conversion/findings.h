// What the pre-flight check and the run find in the data: rows that cannot convert, and what the
// rules do to the rows that can. Findings go to a FindingsSink (the findings report) as they are
// known, in phase and source-row order; the check's totals go to the observer (CheckFinished).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

enum class FindingKind {
  kWouldFail,       // the row cannot be written; `message` says why
  kSkipped,         // a row that would fail, left out by a run without the failing rows
  kTextCut,         // a cut lost text: `source_value` before, `written_value` after
  kCityNotFound,    // the IBGE code found no CIDADE row, or is no integer text: 0 was written
  kKeyRepeated,     // one source key written as several target rows (a product with two prices)
  kNullsDefaulted,  // NULLs given neutral values: one finding per column, `message` holds the count
  // A constraint of the target that the check cannot evaluate before the run (`target_column`
  // names it, `message` says which and why): the run meets it as it comes.
  kNotChecked,
  // Not of the check, which counts only the kinds above: the run failed after its first change;
  // `message` says why and how to restore the target. The report's last line.
  kRunFailed,
  // Of the verification, which compares the target with what the mapping gives from the source;
  // `message` names the target row ("ACADPROD CODIGO=5"). A row expected and not there; a row
  // there and not expected; a column whose value differs, `source_value` the expected value
  // (what the mapping gives from the source), `written_value` the value found.
  kMissing,
  kExtra,
  kDiffers,
};
inline constexpr std::size_t kFindingKinds = 7;  // the kinds a check counts

// "would fail", "skipped", "text cut", "city not found", "key repeated", "nulls defaulted",
// "not checked", "run failed", "missing", "extra", "differs": the kinds as identifiers, the same in
// every language: the report's `kind` column, which scripts read.
std::string_view KindName(FindingKind kind);

struct Finding {
  FindingKind kind = FindingKind::kWouldFail;
  std::string phase;  // "products"
  // 1-based row of the phase's source select; 0 for kNullsDefaulted and kNotChecked
  long long source_row = 0;
  std::string source_key;     // "ID_PRODUTO=9" (DescribeSourceKey); "" for kNullsDefaulted
  std::string target_column;  // "" when the failure is of the row, not of a column
  std::u16string source_value;
  std::u16string written_value;
  std::string message;  // the reason a row would fail; what a cut lost; the count of NULLs
};

// One phase's part of a check.
struct PhaseCheck {
  std::string phase;
  long long rows = 0;                               // rows of the source select
  long long failing_rows = 0;                       // rows that would fail (each counted once)
  std::array<long long, kFindingKinds> findings{};  // by FindingKind
};

// How many failing rows the window's findings box and stderr list; the findings report has them
// all.
inline constexpr std::size_t kListedFailingRows = 20;

// The rows of one phase that would fail, kept as compactly as a run without them needs them: which
// rows (a bitmap of source rows, a bit each), and for each in source-row order its source key, so
// that the run can tell it meets the row the check found, and the column that failed. A key
// "ID_PRODUTO=9" is kept as its number (8 bytes) when its text is the phase's first key's up to
// the last '=', followed by an integer; any other as its text.
class FailingRowSet {
 public:
  // Rows are added in source-row order, each once.
  void Add(long long source_row, const std::string& source_key, const std::string& target_column);
  std::size_t Size() const { return key_numbers_.size(); }
  bool Contains(long long source_row) const;
  // The first row after `source_row` in the set; 0 when there is none.
  long long RowAfter(long long source_row) const;
  // Of the index-th row, in source-row order.
  std::string SourceKey(std::size_t index) const;
  const std::string& TargetColumn(std::size_t index) const {
    return columns_[column_indexes_[index]];
  }

 private:
  std::vector<bool> rows_;                 // by source row
  std::string key_prefix_;                 // of the first key, up to and including its last '='
  std::vector<std::int64_t> key_numbers_;  // kTextKey: in text_keys_
  std::vector<std::pair<std::size_t, std::string>> text_keys_;  // by index, ascending
  // Into columns_, the failing columns met: no more than the table's columns and "" (a row that
  // fails as a whole), which a table's row length keeps far below 65536.
  std::vector<std::uint16_t> column_indexes_;
  std::vector<std::string> columns_;
};

struct CheckResult {
  std::vector<PhaseCheck> phases;  // in the run's order
  // The first kListedFailingRows kWouldFail findings, in phase and source-row order: what the
  // window's box and stderr list. Every finding went to the findings sink as it was found.
  std::vector<Finding> failing;
  // Every row that would fail, by phase (in the order of `phases`): what a run without the
  // failing rows leaves out.
  std::vector<FailingRowSet> failing_rows;

  long long FailingRows() const;
};

// What the cuts did to one target column of one phase: how many rows lost text, and the most
// characters (UTF-16 units) one of them lost. For the summaries, which list columns, not rows.
struct TextCutColumn {
  std::string phase;
  std::string target_column;
  long long cuts = 0;
  std::size_t longest_loss = 0;
};

// Counts kTextCut findings by phase and column, in the order the columns first lost text.
class TextCutTally {
 public:
  // Counts `finding` when it is a kTextCut; returns how many its column has had with it (0 for
  // findings of other kinds).
  long long Count(const Finding& finding);
  const std::vector<TextCutColumn>& Columns() const { return columns_; }

 private:
  std::vector<TextCutColumn> columns_;
};

// Receives findings on the thread that runs the conversion.
class FindingsSink {
 public:
  virtual void Add(const Finding& finding) = 0;

 protected:
  ~FindingsSink() = default;
};

}  // namespace conversion
