// Appending to the products table of an embedded target in the two insert modes a run uses: one
// INSERT per row (the run on the embedded engine) and several rows per statement (the run through
// a server). It answers whether packing pays without a network too. Each row has a value in every
// column the product mapping writes, and the rows are committed-retaining every kBatchSize, as the
// run does; each iteration starts from an empty table.
//
//   build/bench/insert-modes-bench
//   valgrind --tool=callgrind build/bench/insert-modes-bench --benchmark_filter=packed
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion/phase.h"
#include "conversion/product_phase.h"
#include "db/query.h"
#include "scratch_target.h"

namespace {

constexpr int kRows = 20000;

ScratchTarget& SharedTarget() {
  static ScratchTarget target("n2k-inserts");
  return target;
}

// A value of the column's family that every column of it takes; texts fill up to ten characters.
void SetSample(db::Field& field, int row) {
  switch (field.Family()) {
    case db::FieldFamily::kNumeric:
      field.SetAsInteger(row % 1000);
      break;
    case db::FieldFamily::kString:
      field.SetAsString(std::u16string(std::min(field.Def().length, 10u), u'P'));
      break;
    case db::FieldFamily::kDateTime:
      field.SetAsFloat(45000);
      break;
    case db::FieldFamily::kNone:
      break;
  }
}

void BM_Append(benchmark::State& state, db::Table::InsertMode mode) {
  ScratchTarget& target = SharedTarget();
  db::Table& table = target.table;
  for (auto _ : state) {
    table.SetInsertMode(mode);
    table.Open();
    db::Field& code = table.FieldByName("CODIGO");
    std::vector<db::Field*> written;
    for (const std::string& column : conversion::ProductPhase().mapping.TargetColumns()) {
      db::Field* field = table.FindField(column);
      if (field != nullptr && field != &code) written.push_back(field);
    }
    for (int row = 1; row <= kRows; ++row) {
      table.Append();
      code.SetAsInteger(row);
      for (db::Field* field : written) SetSample(*field, row);
      table.Post();
      if (row % conversion::kBatchSize == 0) target.transaction.CommitRetaining();
    }
    target.transaction.CommitRetaining();  // sends what the table still holds
    state.PauseTiming();
    table.Close();
    db::Query clearing("QryKesto", target.database, target.transaction);
    clearing.SQL().Add(u"delete from ACADPROD");
    clearing.ExecSQL();
    target.transaction.Commit();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK_CAPTURE(BM_Append, row_at_a_time, db::Table::InsertMode::kRowAtATime)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Append, packed, db::Table::InsertMode::kPacked)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
