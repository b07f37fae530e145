// The null-defaulting pass two ways over the same table: row by row (every row read, its NULL
// fields set by family, posted back by its row key) and set-based (one UPDATE with COALESCE). Each
// iteration rolls back, so every run starts from the same NULLs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/database.h"
#include "db/table.h"
#include "db/transaction.h"
#include "demo/row_writer.h"
#include "demo/schema_setup.h"
#include "demo/schemas.h"

namespace {

constexpr int kRows = 20000;

struct Target {
  Target() {
    folder =
        std::filesystem::temp_directory_path() / ("n2k-defaulting-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    demo::CreateWithSchema(database, transaction, (folder / "kesto.kst").string(), 3,
                           demo::KestoSchema());
    demo::RowWriter products(database, transaction, "ACADPROD", {{"CODIGO"}});
    for (int code = 1; code <= kRows; ++code) {
      products.Integer("CODIGO", code);
      products.Execute();
    }
    products.Finish();
    transaction.Commit();
    table.SetTableName("ACADPROD");
  }
  ~Target() {
    table.Close();
    database.Close();
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  db::Database database{"ADCKesto"};
  db::Transaction transaction{"IBTransaction2", database};
  db::Table table{"TblKesto", database, transaction};
};

Target& SharedTarget() {
  static Target target;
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
  Target& target = SharedTarget();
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
  Target& target = SharedTarget();
  for (auto _ : state) {
    target.table.Open();
    std::vector<db::NullFill> fills;
    for (int index = 0; index < target.table.FieldCount(); ++index) {
      const db::Field& field = target.table.Fields(index);
      if (field.ReadOnly()) continue;
      switch (field.Family()) {
        case db::FieldFamily::kNumeric:
          fills.push_back({index, db::NeutralValue::kZero});
          break;
        case db::FieldFamily::kString:
          fills.push_back({index, db::NeutralValue::kBlank});
          break;
        case db::FieldFamily::kDateTime:
          fills.push_back({index, db::NeutralValue::kDayZero});
          break;
        case db::FieldFamily::kNone:
          break;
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
