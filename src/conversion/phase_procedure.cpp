#include "conversion/phase_procedure.h"

#include <chrono>

#include "conversion/dataset_row_view.h"
#include "conversion/mapping_program.h"
#include "conversion/row_origins.h"
#include "funcoes/otr.h"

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

}  // namespace

PhaseResult RunPhase(DataModule& module, const Phase& phase, CityLookup& cities,
                     RunContext& context) {
  const auto started = std::chrono::steady_clock::now();
  context.phase = phase.name;
  context.source_row = 0;
  context.table = phase.target_table;
  PhaseResult result;
  result.summary.name = phase.name;

  PhaseInfo info{phase.name, phase.target_table, -1};
  if (context.observer.WantsSourceRowCount()) {
    context.observer.CountingStarted(phase.name);
    info.source_rows = CountSourceRows(module, phase);
  }
  context.observer.PhaseStarted(info);

  // 1. Clear the target table; the deletion is committed before anything is appended.
  ReplaceStatement(module.QryKesto, {phase.clearing_statement});
  module.QryKesto.ExecSQL();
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

  // 5. One target row per source row. The target may hold posted rows back to send several at
  // once; every commit sends them first, and so does any end of the loop.
  int batch_counter = 0;
  std::int32_t number = phase.numbering_start.value_or(0);
  long long rows = 0;
  RowOrigins origins(target);
  try {
    while (!source.Eof()) {
      context.ThrowIfStopRequested();
      context.source_row = ++rows;
      ++batch_counter;
      ++number;
      context.observer.SourceRowRead(rows, source_row);
      target.Append();
      mapping.Run(number);
      origins.Posting({rows});
      target.Post();
      context.observer.TargetRowWritten(rows, target_row);
      ApplyBatchRule(batch_counter, rows, module, context);
      source.Next();
    }
    target.SendHeldRows();
  } catch (...) {
    origins.RethrowNamingTheRow(context);
  }
  context.source_row = 0;
  result.summary.rows_read = rows;
  result.summary.rows_written = rows;
  result.last_number = phase.numbering_start ? number : 0;

  // 6. Neutral values for every NULL left in the table.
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

}  // namespace conversion
