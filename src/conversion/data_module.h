// The data-access objects the conversion run works with. They live as long as their owner (the
// window or the command line) and are connected by the run, never at construction.
#pragma once

#include "conversion/settings.h"
#include "db/database.h"
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"

namespace conversion {

struct DataModule {
  DataModule();
  explicit DataModule(const ConnectionSettings& settings) : DataModule() { Apply(settings); }

  // Takes effect at the next connection; the run reconnects both databases at its start. A new
  // code page closes a connection at once. Database names that cannot work (CheckDatabaseNames)
  // are a SettingsError, and then nothing changes.
  void Apply(const ConnectionSettings& settings);

  // How the run appends to TblKesto, for the connection as it is now: several rows per statement
  // through a network (unless row_at_a_time), otherwise one at a time; never with row keys.
  db::Table::InsertMode TargetInsertMode() const;
  bool row_at_a_time = false;  // from the settings

  // The source, read in dialect 1, and the target, written in dialect 3 (or its own, when lower).
  db::Database ADCNorva{"ADCNorva"};
  db::Database ADCKesto{"ADCKesto"};
  // Destroyed after the datasets below, each ends with its default action, which the constructor
  // sets to commit (rollback when the commit fails): the target's pending work is committed when
  // the connection closes or the owner goes away, as the system this program replaces does.
  db::Transaction IBTransaction1{"IBTransaction1", ADCNorva};
  db::Transaction IBTransaction2{"IBTransaction2", ADCKesto};
  db::Query QryNorva{"QryNorva", ADCNorva, IBTransaction1};
  db::Query QryKesto{"QryKesto", ADCKesto, IBTransaction2};
  db::Table TblKesto{"TblKesto", ADCKesto, IBTransaction2};
};

}  // namespace conversion
