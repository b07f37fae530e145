#include "conversion/conversion_run.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "conversion/city_lookup.h"
#include "conversion/data_check.h"
#include "conversion/phase.h"
#include "conversion/phase_procedure.h"
#include "conversion/plain_errors.h"
#include "conversion/product_phase.h"
#include "conversion/referencing_rows.h"
#include "conversion/schema_check.h"
#include "conversion/target_hold.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

// Each phase's row count from the check, and the rows it leaves out.
void PlanPhases(const CheckResult& check, const std::vector<const Phase*>& phases,
                std::vector<PhasePlan>& plans, FindingsSink* findings) {
  for (std::size_t index = 0; index < phases.size(); ++index) {
    plans[index].source_rows = check.phases[index].rows;
    plans[index].findings = findings;
    plans[index].skipped = &check.failing_rows[index];
  }
}

// The backup before the first change, told to the observer; returns its file.
std::string BackUp(const db::Database& target, const BackupPlan& plan, RunContext& context) {
  context.observer.BackupStarted();
  const BackupSummary summary = BackUpTarget(target, plan);
  context.observer.BackupFinished(summary);
  context.ThrowIfStopRequested();
  return summary.path;
}

}  // namespace

void ConversionRun::ReportFailure(const RunContext& context, const std::string& message,
                                  bool stopped, const std::string& backup) {
  RunFailure failure{context.phase,
                     context.source_row,
                     message,
                     stopped,
                     context.source_key,
                     context.target_column,
                     !context.target_changed,
                     context.reading_next_row,
                     backup};
  if (context.target_changed && !backup.empty()) {
    failure.restore_command = RestoreCommand(backup, module_.ADCKesto.DatabaseName());
    // The report's last line; a report that cannot be written says so when it is closed.
    if (findings_ != nullptr) {
      try {
        findings_->Add({FindingKind::kRunFailed,
                        context.phase,
                        context.source_row,
                        context.source_key,
                        context.target_column,
                        {},
                        {},
                        message + " " + RestoreAdvice(failure.restore_command)});
      } catch (const std::exception&) {
      }
    }
  }
  observer_.RunFailed(failure);
}

void ConversionRun::Execute() {
  static_assert(std::atomic<bool>::is_always_lock_free, "RequestStop must be signal-safe");
  RunContext context{ui_, observer_, stop_requested_, "", 0, "", "", ""};
  std::optional<TargetHold> hold;
  std::string backup;  // made before the first change
  try {
    // Reconnecting commits whatever an earlier run left pending in the target.
    module_.ADCNorva.Close();
    module_.ADCNorva.Open();
    module_.ADCKesto.Close();
    module_.ADCKesto.Open();

    // Everything that can be known before the first change: the schema, then every row.
    const std::vector<const Phase*>& phases = Phases();
    // A read-only target takes no reservation; the schema check says what to do about it.
    // Its failure names the table it could not reserve.
    context.table = kSequenceTable;
    if (!module_.ADCKesto.ReadOnly()) hold.emplace(module_);
    context.table.clear();
    CheckSchema(module_, phases);
    CheckReferencingRows(module_, phases, options_.allow_cascade);
    std::vector<PhasePlan> plans(phases.size());
    CheckResult check;  // the plans point into it
    if (options_.check != RunOptions::Check::kNone) {
      check = CheckData(module_, phases, context, findings_);
      const RunObserver::CheckDecision decision = observer_.CheckFinished(check);
      const long long failing = check.FailingRows();
      if (failing > 0 && (options_.check == RunOptions::Check::kOnly ||
                          decision == RunObserver::CheckDecision::kEnd)) {
        throw CheckFailed(i18n::Format(
            i18n::TrN("%s row would fail; nothing was changed. Correct it in the source "
                      "database, or convert without it.",
                      "%s rows would fail; nothing was changed. Correct them in the source "
                      "database, or convert without them.",
                      static_cast<unsigned long long>(failing)),
            {i18n::Count(failing)}));
      }
      if (options_.check == RunOptions::Check::kOnly) return;
      PlanPhases(check, phases, plans, findings_);
    } else {
      for (PhasePlan& plan : plans) plan.findings = findings_;
    }
    context.ThrowIfStopRequested();
    if (options_.backup) backup = BackUp(module_.ADCKesto, *options_.backup, context);

    db::Transaction& target_transaction = module_.IBTransaction2;
    if (!target_transaction.InTransaction()) target_transaction.StartTransaction();

    CityLookup cities(module_.QryKesto);
    for (std::size_t index = 0; index < phases.size(); ++index) {
      const PhaseResult result = RunPhase(module_, *phases[index], cities, context, plans[index]);
      RunAfterStep(module_, *phases[index], result, hold->Transaction(), context);
    }

    // The last phase's rows after its last full batch, and its defaulting, are still pending here:
    // "pronto" promises that everything is in the target, so commit them first.
    if (target_transaction.InTransaction()) target_transaction.CommitRetaining();
    context.phase.clear();
    hold.reset();
  } catch (const db::ServerError& error) {
    hold.reset();
    // Failures an operator can act on are reported in plain words, of the same kind.
    const std::optional<std::string> plain = PlainMessage(error, module_, context.table);
    ReportFailure(context, plain.value_or(error.what()), false, backup);
    if (plain) throw db::ServerError(*plain, error);
    throw;
  } catch (const std::exception& error) {
    hold.reset();
    ReportFailure(context, error.what(), dynamic_cast<const RunStopped*>(&error) != nullptr,
                  backup);
    throw;
  }
  observer_.RunFinished();
  ui_.ShowInformation(u"pronto");
}

}  // namespace conversion
