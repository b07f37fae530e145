// The null-defaulting pass two ways over the same table: row by row (every row read, its NULL
// fields set by family, posted back by its row key) and set-based (one UPDATE with COALESCE). Each
// iteration rolls back, so every run starts from the same NULLs.
#include <benchmark/benchmark.h>

#include <vector>

#include "demo/row_writer.h"
#include "funcoes/otr.h"
#include "scratch_target.h"

namespace {

constexpr int kRows = 20000;

// The target with kRows products whose every other column is NULL, committed.
struct FilledTarget : ScratchTarget {
  FilledTarget() : ScratchTarget("n2k-defaulting") {
    demo::RowWriter products(database, transaction, "ACADPROD", {{"CODIGO"}});
    for (int code = 1; code <= kRows; ++code) {
      products.Integer("CODIGO", code);
      products.Execute();
    }
    products.Finish();
    transaction.Commit();
  }
};

FilledTarget& SharedTarget() {
  static FilledTarget target;
  return target;
}

void SetNeutral(db::Field& field) {
  switch (field.Family()) {
    case db::FieldFamily::kNumeric:
      field.SetAsInteger(0);
      break;
    case db::FieldFamily::kString:
      field.SetAsString(u" ");
      break;
    case db::FieldFamily::kDateTime:
      field.SetAsFloat(0);
      break;
    case db::FieldFamily::kNone:
      break;
  }
}

void BM_RowByRow(benchmark::State& state) {
  FilledTarget& target = SharedTarget();
  for (auto _ : state) {
    target.table.Open();
    for (target.table.First(); !target.table.Eof(); target.table.Next()) {
      target.table.Edit();
      for (int index = 0; index < target.table.FieldCount(); ++index) {
        db::Field& field = target.table.Fields(index);
        if (!field.ReadOnly() && field.IsNull()) SetNeutral(field);
      }
      target.table.Post();
    }
    state.PauseTiming();
    target.table.Close();
    target.transaction.Rollback();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SetBased(benchmark::State& state) {
  FilledTarget& target = SharedTarget();
  for (auto _ : state) {
    target.table.Open();
    std::vector<db::NullFill> fills;
    for (int index = 0; index < target.table.FieldCount(); ++index) {
      const db::Field& field = target.table.Fields(index);
      if (field.ReadOnly()) continue;
      if (const auto value = TOtr::NeutralValueOf(field.DataType())) {
        fills.push_back({index, std::string(value->sql)});
      }
    }
    benchmark::DoNotOptimize(target.table.FillNulls(fills));
    state.PauseTiming();
    target.table.Close();
    target.transaction.Rollback();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RowByRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SetBased)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
