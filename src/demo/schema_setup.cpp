/*
 * Creates the database file, attaches the given database object to it and runs the schema
 * statements in list order, committing after each.
 */
#include "demo/schema_setup.h"

#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"
#include "demo/demo_data.h"
#include "funcoes/funcoes.h"

namespace demo {

void CreateWithSchema(db::Database& database, db::Transaction& transaction, const std::string& path,
                      int dialect, const std::vector<std::string>& statements) {
  db::CreateDatabase(path, dialect, kDemoUser, kDemoPassword);
  // The settings precede Open; user and dialect match those the file was created with.
  database.SetDatabaseName(path);
  database.SetUserName(kDemoUser);
  database.SetPassword(kDemoPassword);
  database.SetSqlDialect(dialect);
  database.SetCodePage("windows-1252");
  database.Open();

  db::Query ddl("QryDemo", database, transaction);
  for (const std::string& statement : statements) {
    // The query is reused, so without Clear the statements would pile up in its SQL.
    ddl.SQL().Clear();
    ddl.SQL().Add(TStr::FromUtf8(statement));
    ddl.ExecSQL();
    // A table can be written only once the transaction that created it has committed.
    transaction.Commit();
  }
}

}  // namespace demo
