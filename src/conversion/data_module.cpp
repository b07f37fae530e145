#include "conversion/data_module.h"

#include "db/code_page.h"

namespace conversion {

DataModule::DataModule() {
  ADCNorva.SetSqlDialect(1);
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
}

}  // namespace conversion
