// How a conversion run reports what it does. The window's grids and the command line's progress
// bar both feed from this interface; it uses the standard library only, and the run buffers no rows
// for it: a RowView reads the current row of the dataset at the moment it is asked.
#pragma once

#include <string>
#include <string_view>

#include "conversion/findings.h"

namespace conversion {

// The current row of a source select or of the target table, read on demand.
class RowView {
 public:
  virtual ~RowView() = default;
  virtual int ColumnCount() const = 0;
  virtual const std::string& ColumnName(int column) const = 0;
  // The value as text; a NULL reads as "".
  virtual std::u16string Value(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
};

struct PhaseInfo {
  std::string name;             // "products", "customers", "suppliers"
  std::string target_table;     // "ACADPROD"
  long long source_rows = -1;   // rows the source select will return; -1 when not counted
  long long rows_left_out = 0;  // of these, the failing rows the run leaves out
  // The rows the phase converts, what its progress counts up to; -1 when not counted.
  long long RowsToConvert() const { return source_rows < 0 ? -1 : source_rows - rows_left_out; }
};

struct PhaseSummary {
  std::string name;
  long long rows_read = 0;
  long long rows_written = 0;
  long long rows_defaulted = 0;  // rows written back by the null-defaulting pass
  double seconds = 0;
  long long rows_skipped = 0;  // rows the check found failing, left out by the run
};

// The backup a run made of the target before its first change.
struct BackupSummary {
  std::string path;  // the backup's file
  long long bytes = 0;
  double seconds = 0;
};

struct RunFailure {
  std::string phase;         // "" when the run failed before its first phase (connecting)
  long long source_row = 0;  // 1-based row of the source select being converted; 0 outside the loop
  std::string message;
  bool stopped = false;            // ended by RequestStop, not by an error
  std::string source_key = {};     // the row's key columns and values ("ID_PRODUTO=9"), or ""
  std::string target_column = {};  // the column a refused value was for; "" when not known
  // The run ended before its first change to the target (in the schema check, in the data
  // check, or before the first phase emptied its table): the target is as it was.
  bool nothing_changed = false;
  // Reading the source row after source_row failed; source_row and source_key name the last row
  // the phase passed (written, or left out), which is not at fault.
  bool reading_next_row = false;
  // The backup the run made before its first change, "" when it made none.
  std::string backup = {};
  // With a failure after the first change and a backup: the command that restores the target
  // as it was before the run (RestoreCommand in target_backup.h); otherwise "".
  std::string restore_command = {};
};

// Every callback runs on the thread that runs the conversion, between two steps of the run; the
// datasets behind a RowView must not be touched from another thread.
class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // When true, each phase first counts its source rows (one more pass over the source). A run
  // that checks its data first knows the counts from the check and makes no such pass.
  virtual bool WantsSourceRowCount() const { return false; }

  // The pre-flight check has read `rows_checked` rows of `phase`'s source select, of `total`: -1
  // while it reads, since the check learns a phase's count by reading it; the last call for a
  // phase has its count. Called now and then, not for every row. A phase checked on the run's
  // thread is told from its first call on (0 rows, total -1); a phase checked meanwhile on the
  // check's second thread is told once, when it is done: its first call has rows_checked ==
  // total, and the time until then says nothing of how fast it went.
  virtual void CheckProgress(const std::string& /*phase*/, long long /*rows_checked*/,
                             long long /*total*/) {}
  // What a run does when the check found rows that would fail.
  enum class CheckDecision { kEnd, kConvertWithoutFailingRows };
  // The check is done and nothing has changed yet. The answer matters only when rows would fail:
  // the window asks the operator here, the command line answers from its options.
  virtual CheckDecision CheckFinished(const CheckResult& /*result*/) { return CheckDecision::kEnd; }

  // After the check, before the first change: the run backs the target up (when asked to), then
  // tells where the backup is. A backup that fails ends the run with RunFailed, nothing changed.
  virtual void BackupStarted() {}
  virtual void BackupFinished(const BackupSummary& /*backup*/) {}

  // Before a phase counts its source rows (only when the observer asks for the count).
  virtual void CountingStarted(const std::string& /*phase*/) {}
  // Then the phase clears its target table.
  virtual void PhaseStarted(const PhaseInfo& /*phase*/) {}
  // The source select or the target table was (re)opened with these columns.
  virtual void SourceOpened(const RowView& /*columns*/) {}
  virtual void TargetOpened(const RowView& /*columns*/) {}
  virtual void SourceRowRead(long long /*row_number*/, const RowView& /*row*/) {}
  virtual void TargetRowWritten(long long /*row_number*/, const RowView& /*row*/) {}
  // Everything up to this row of the phase is committed.
  virtual void BatchCommitted(long long /*rows_committed*/) {}
  virtual void DefaultingStarted(const std::string& /*table*/) {}
  virtual void DefaultingFinished(long long /*rows_written_back*/) {}
  virtual void PhaseFinished(const PhaseSummary& /*summary*/) {}
  // All work is committed; "pronto" follows.
  virtual void RunFinished() {}
  virtual void RunFailed(const RunFailure& /*failure*/) {}
};

}  // namespace conversion
