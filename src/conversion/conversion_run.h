// One conversion run: what the window's button and the command line both start.
#pragma once

#include <atomic>
#include <optional>
#include <stdexcept>

#include "conversion/data_module.h"
#include "conversion/progress.h"
#include "conversion/run_context.h"
#include "conversion/target_backup.h"
#include "funcoes/interaction.h"

namespace conversion {

struct RunOptions {
  enum class Check {
    kFirst,  // check schema and data, then convert (the default)
    kOnly,   // check schema and data, change nothing
    kNone,   // convert at once, as an operator who has just checked may choose
  };
  Check check = Check::kFirst;
  // Lets the clearing statements delete, or change, rows of other tables that refer to the rows
  // they delete through a foreign key that cascades, sets NULL or sets its default (without it
  // such rows stop the run before it changes anything). Rows of a key that refuses the deletion
  // stop it always.
  bool allow_cascade = false;
  // Back the target up after the check, before the first change; none: no backup.
  std::optional<BackupPlan> backup = {};
};

// The check found rows that would fail and the run ended before it changed anything.
class CheckFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ConversionRun {
 public:
  // `findings`, when given, receives every finding of the check and of the run (the report).
  ConversionRun(DataModule& module, Interaction& ui, RunObserver& observer, RunOptions options = {},
                FindingsSink* findings = nullptr)
      : module_(module), ui_(ui), observer_(observer), options_(options), findings_(findings) {}

  // Reconnects both databases, takes the target for itself (TargetHold: TargetInUse while another
  // conversion holds it) and checks the schema (SchemaError on a mismatch, ReferencingRows for
  // rows of other tables the clearing would delete, change or be refused by); unless the options
  // say kNone, checks every row (CheckProgress, then CheckFinished with the result). Rows that
  // would fail end the run with CheckFailed unless the observer decides to convert without them;
  // with kOnly the run ends after the check either way, without RunFinished. Up to here nothing
  // has changed, and a stop requested up to here changes nothing. Then backs the target up when
  // the options ask for it (a failed backup ends the run, nothing changed), runs every phase,
  // commits all of its work and shows "pronto". Whatever ends the run early is reported to the
  // observer's RunFailed and rethrown; what was committed by then stays committed, and the rest
  // the end of the hold
  // commits the rest as far as the server takes it (the target transaction's default action).
  void Execute();

  // May be called from any thread (and from a signal handler): the run stops at the next row
  // boundary by throwing RunStopped.
  void RequestStop() { stop_requested_.store(true, std::memory_order_relaxed); }
  // What RequestStop sets, for work that follows the run on its thread (the verification).
  const std::atomic<bool>& StopRequested() const { return stop_requested_; }

 private:
  // Tells the observer, and after the first change names the backup's restore command in the
  // findings report too.
  void ReportFailure(const RunContext& context, const std::string& message, bool stopped,
                     const std::string& backup);

  DataModule& module_;
  Interaction& ui_;
  RunObserver& observer_;
  RunOptions options_;
  FindingsSink* findings_;
  std::atomic<bool> stop_requested_{false};
};

}  // namespace conversion
