#include "conversion/data_module.h"

namespace conversion {

DataModule::DataModule() {
  ADCNorva.SetSqlDialect(1);
}

void DataModule::Apply(const ConnectionSettings& settings) {
  for (db::Database* database : {&ADCNorva, &ADCKesto}) {
    database->SetUserName(settings.user);
    database->SetPassword(settings.password);
    database->SetCodePage(settings.code_page);
  }
  ADCNorva.SetDatabaseName(settings.source_database);
  ADCKesto.SetDatabaseName(settings.target_database);
}

}  // namespace conversion
