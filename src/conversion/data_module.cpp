#include "conversion/data_module.h"

#include "db/code_page.h"

namespace conversion {

DataModule::DataModule() {
  ADCNorva.SetSqlDialect(1);
  IBTransaction1.SetDefaultAction(db::Transaction::DefaultAction::kCommit);
  IBTransaction2.SetDefaultAction(db::Transaction::DefaultAction::kCommit);
}

void DataModule::Apply(const ConnectionSettings& settings) {
  CheckDatabaseNames(settings);
  for (db::Database* database : {&ADCNorva, &ADCKesto}) {
    database->SetUserName(settings.user);
    database->SetPassword(settings.password);
    // A connection keeps its code page; a new one needs a new connection, which the run would
    // make at its start anyway.
    if (database->Codepage().Name() != settings.code_page) {
      database->Close();
      database->SetCodePage(settings.code_page);
    }
  }
  ADCNorva.SetDatabaseName(settings.source_database);
  ADCKesto.SetDatabaseName(settings.target_database);
  // Only the target is written; reading the source never waits for a lock.
  IBTransaction2.SetLockTimeout(settings.lock_timeout_seconds);
  row_at_a_time = settings.row_at_a_time;
}

db::Table::InsertMode DataModule::TargetInsertMode() const {
  // The run never needs the key of a row it appended. Packing saves a round trip per row to a
  // server; the embedded engine has no round trips to save, and executing the packed statement
  // costs it more than the rows one at a time.
  return ADCKesto.ThroughNetwork() && !row_at_a_time ? db::Table::InsertMode::kPacked
                                                     : db::Table::InsertMode::kRowAtATime;
}

}  // namespace conversion
