// An embedded Kesto target with the demo schema, for the micro-benchmarks: created in a temporary
// folder of its own, which goes with it, and reached through the run's names (ADCKesto,
// IBTransaction2, TblKesto on ACADPROD, not yet open).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/database.h"
#include "db/table.h"
#include "db/transaction.h"
#include "demo/schema_setup.h"
#include "demo/schemas.h"

struct ScratchTarget {
  // `name` starts the folder's name, which the process id makes unique.
  explicit ScratchTarget(const std::string& name)
      : folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder);
    demo::CreateWithSchema(database, transaction, (folder / "kesto.kst").string(), 3,
                           demo::KestoSchema());
    table.SetTableName("ACADPROD");
  }
  ~ScratchTarget() {
    table.Close();
    database.Close();
    std::filesystem::remove_all(folder);
  }
  ScratchTarget(const ScratchTarget&) = delete;
  ScratchTarget& operator=(const ScratchTarget&) = delete;

  const std::filesystem::path folder;
  db::Database database{"ADCKesto"};
  db::Transaction transaction{"IBTransaction2", database};  // rolls back what it leaves pending
  db::Table table{"TblKesto", database, transaction};
};
