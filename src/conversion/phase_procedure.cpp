#include "conversion/phase_procedure.h"

#include <chrono>
#include <optional>

#include "conversion/dataset_row_view.h"
#include "conversion/mapping_program.h"
#include "conversion/row_origins.h"
#include "conversion/run_findings.h"
#include "funcoes/otr.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

void StartIfInactive(db::Transaction& transaction) {
  if (!transaction.InTransaction()) transaction.StartTransaction();
}

void ReplaceStatement(db::Query& query, const std::vector<std::u16string>& lines) {
  query.Close();
  query.SQL().Clear();
  for (const std::u16string& line : lines) query.SQL().Add(line);
}

// Rows the source select will return, counted through a query of its own so QryNorva is not
// disturbed. Costs one more pass over the source; only done when the observer asks for it. An
// ordering line at the end is left out: it cannot change the count, and sorting cost the customer
// select's count some 40 % of its time.
long long CountSourceRows(DataModule& module, const Phase& phase) {
  db::Query count("QryNorva", module.ADCNorva, module.IBTransaction1);
  std::vector<std::u16string> lines{u"Select Count(*) From ("};
  lines.insert(lines.end(), phase.source_select.begin(), phase.source_select.end());
  if (lines.back().starts_with(u"Order By ")) lines.pop_back();
  lines.push_back(u")");
  ReplaceStatement(count, lines);
  count.Open();
  return count.Fields(0).AsInteger();
}

// After every kBatchSize-th row: let the presentation breathe, make the batch permanent.
void ApplyBatchRule(int& batch_counter, long long rows_written, DataModule& module,
                    RunContext& context) {
  if (batch_counter != kBatchSize) return;
  context.ui.ProcessMessages();
  if (module.IBTransaction2.InTransaction()) module.IBTransaction2.CommitRetaining();
  batch_counter = 0;
  StartIfInactive(module.IBTransaction2);
  context.observer.BatchCommitted(rows_written);
  context.ui.ProcessMessages();
}

// Moves the source to its next row. A failing read is of that row, which has no number yet: the
// failure names the row before it, the last the phase passed, and says the read after it failed.
void ReadNextRow(db::Query& source, RunContext& context) {
  context.reading_next_row = true;
  source.Next();
  context.reading_next_row = false;
}

// Leaves out a row the check found failing, after making sure it is that row.
void SkipRow(const FailingRowSet& failing, std::size_t index, long long row, const Phase& phase,
             db::Dataset& source, FindingsSink* findings) {
  std::string key = DescribeSourceKey(phase.source_key, source);
  const std::string failing_key = failing.SourceKey(index);
  if (key != failing_key) {
    throw SourceChanged(i18n::Format(
        i18n::Tr("The source changed since the check: row %1$s of the %2$s select was %3$s and "
                 "is now %4$s. Run the conversion again, which checks the data anew."),
        {std::to_string(row), PhaseDisplayName(phase.name), failing_key, key}));
  }
  if (findings == nullptr) return;
  findings->Add({FindingKind::kSkipped,
                 phase.name,
                 row,
                 std::move(key),
                 failing.TargetColumn(index),
                 {},
                 {},
                 ""});
}

// The failing row's key and the column being written, for the failure report, as far as the
// source and the mapping still tell them.
void NameTheRow(const Phase& phase, db::Dataset& source, const MappingProgram& mapping,
                RunContext& context) noexcept {
  try {
    throw;
  } catch (const db::FieldValueError& error) {
    context.target_column = error.FieldName();
  } catch (...) {
    if (const Assignment* assignment = mapping.CurrentAssignment()) {
      context.target_column = assignment->target_column;
    }
  }
  try {
    if (!source.Eof()) context.source_key = DescribeSourceKey(phase.source_key, source);
  } catch (...) {
    // A key the source lacks: the row number alone names the row.
  }
}

}  // namespace

PhaseResult RunPhase(DataModule& module, const Phase& phase, CityLookup& cities,
                     RunContext& context, const PhasePlan& plan) {
  const auto started = std::chrono::steady_clock::now();
  context.phase = phase.name;
  context.source_row = 0;
  context.reading_next_row = false;
  context.source_key.clear();
  context.target_column.clear();
  context.table = phase.target_table;
  PhaseResult result;
  result.summary.name = phase.name;

  PhaseInfo info{phase.name, phase.target_table, plan.source_rows,
                 plan.skipped != nullptr ? static_cast<long long>(plan.skipped->Size()) : 0};
  if (info.source_rows < 0 && context.observer.WantsSourceRowCount()) {
    context.observer.CountingStarted(phase.name);
    info.source_rows = CountSourceRows(module, phase);
  }
  context.observer.PhaseStarted(info);
  // The last moment a stop leaves this phase's table as it was.
  context.ThrowIfStopRequested();

  // 1. Clear the target table; the deletion is committed before anything is appended.
  ReplaceStatement(module.QryKesto, {phase.clearing_statement});
  module.QryKesto.ExecSQL();
  context.target_changed = true;
  if (module.IBTransaction2.InTransaction()) module.IBTransaction2.CommitRetaining();

  // 2-3. Open the target table.
  db::Table& target = module.TblKesto;
  target.Close();
  target.SetTableName(phase.target_table);
  target.SetInsertMode(module.TargetInsertMode());
  target.Open();
  StartIfInactive(module.IBTransaction2);
  DatasetRowView target_row(target);
  context.observer.TargetOpened(target_row);

  // 4. Open the source select.
  db::Query& source = module.QryNorva;
  ReplaceStatement(source, phase.source_select);
  source.Open();
  source.First();
  DatasetRowView source_row(source);
  context.observer.SourceOpened(source_row);
  MappingProgram mapping(phase.mapping, source, target, module.ADCKesto.Codepage(), cities);
  // A run without the check reports what the check would have found of the rows it writes.
  std::optional<RunFindings> findings;
  if (plan.source_rows < 0 && plan.findings != nullptr) {
    findings.emplace(phase, source, *plan.findings);
  }

  // 5. One target row per source row. The target may hold posted rows back to send several at
  // once; every commit sends them first, and so does any end of the loop.
  int batch_counter = 0;
  std::int32_t number = phase.numbering_start.value_or(0);
  long long rows = 0;
  long long written = 0;
  std::size_t skipped = 0;  // of plan.skipped
  RowOrigins origins(target);
  try {
    while (!source.Eof()) {
      context.ThrowIfStopRequested();
      context.source_row = ++rows;
      if (plan.skipped != nullptr && plan.skipped->Contains(rows)) {
        SkipRow(*plan.skipped, skipped++, rows, phase, source, plan.findings);
        ReadNextRow(source, context);
        continue;
      }
      ++written;
      ++batch_counter;
      ++number;
      context.observer.SourceRowRead(rows, source_row);
      target.Append();
      mapping.Run(number, findings ? &findings->Row() : nullptr);
      origins.Posting({rows, target.GetInsertMode() == db::Table::InsertMode::kPacked
                                 ? DescribeSourceKey(phase.source_key, source)
                                 : std::string()});
      target.Post();
      if (findings) findings->RowWritten(rows);
      context.observer.TargetRowWritten(written, target_row);
      ApplyBatchRule(batch_counter, written, module, context);
      ReadNextRow(source, context);
    }
    target.SendHeldRows();
  } catch (...) {
    NameTheRow(phase, source, mapping, context);
    origins.RethrowNamingTheRow(context);
  }
  if (plan.skipped != nullptr && skipped < plan.skipped->Size()) {
    throw SourceChanged(i18n::Format(
        i18n::TrN("The source changed since the check: the %1$s select has %2$s row, and the "
                  "check left out its row %3$s. Run the conversion again, which checks the data "
                  "anew.",
                  "The source changed since the check: the %1$s select has %2$s rows, and the "
                  "check left out its row %3$s. Run the conversion again, which checks the data "
                  "anew.",
                  static_cast<unsigned long long>(rows)),
        {PhaseDisplayName(phase.name), i18n::Count(rows),
         std::to_string(plan.skipped->RowAfter(rows))}));
  }
  context.source_row = 0;
  context.source_key.clear();
  result.summary.rows_read = rows;
  result.summary.rows_written = written;
  result.summary.rows_skipped = rows - written;
  result.last_number = phase.numbering_start ? number : 0;

  // 6. Neutral values for every NULL left in the table.
  if (findings) findings->CountNulls(module, target);
  context.observer.DefaultingStarted(phase.target_table);
  result.summary.rows_defaulted = TOtr::ValorDefault(target, context.ui);
  context.observer.DefaultingFinished(result.summary.rows_defaulted);

  // 7.
  StartIfInactive(module.IBTransaction2);

  result.summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  context.observer.PhaseFinished(result.summary);
  return result;
}

void RunAfterStep(DataModule& module, const Phase& phase, const PhaseResult& result,
                  db::Transaction& hold, RunContext& context) {
  if (!phase.after_step) return;
  const SequenceUpdate& update = *phase.after_step;
  // The phase's rows first, as the sequence counts them.
  if (module.IBTransaction2.InTransaction()) module.IBTransaction2.CommitRetaining();
  StartIfInactive(module.IBTransaction2);
  context.table = update.table;
  db::Query query("QryKesto", module.ADCKesto, hold);
  query.SQL().Add(update.statement);
  query.ParamByName(update.register_parameter).SetAsString(update.register_code);
  query.ParamByName(update.number_parameter).SetAsInteger(result.last_number);
  query.ExecSQL();
  hold.CommitRetaining();
}

}  // namespace conversion
