#include "support/scratch_database.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr char kUser[] = "SYSDBA";
constexpr char kPassword[] = "masterkey";  // the embedded engine does not check it

std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/n2k-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

}  // namespace

Connection::Connection(const std::string& path, int dialect) {
  database.SetDatabaseName(path);
  database.SetUserName(kUser);
  database.SetPassword(kPassword);
  database.SetSqlDialect(dialect);
  database.Open();
}

ScratchDatabase::ScratchDatabase(int dialect, const std::vector<std::u16string>& statements)
    : folder_(MakeFolder()), path_(folder_ + "/scratch.fdb"), dialect_(dialect) {
  try {
    db::CreateDatabase(path_, dialect, kUser, kPassword, /*forced_writes=*/false);
    Execute(statements);
  } catch (...) {
    std::filesystem::remove_all(folder_);
    throw;
  }
}

ScratchDatabase::~ScratchDatabase() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ScratchDatabase::Execute(const std::vector<std::u16string>& statements) const {
  Connection connection(path_, dialect_);
  db::Query query("ScratchQry", connection.database, connection.transaction);
  for (const std::u16string& statement : statements) {
    query.SQL().Clear();
    query.SQL().Add(statement);
    query.ExecSQL();
    connection.transaction.Commit();
  }
}

std::unique_ptr<Connection> ScratchDatabase::Connect(int dialect) const {
  return std::make_unique<Connection>(path_, dialect == 0 ? dialect_ : dialect);
}

RowList ScratchDatabase::Rows(std::u16string_view select) const {
  Connection connection(path_, dialect_);
  return testsupport::Rows(connection.database, connection.transaction, select);
}

RowList RemainingRows(db::Query& query) {
  RowList rows;
  for (; !query.Eof(); query.Next()) {
    std::vector<std::u16string>& row = rows.emplace_back();
    for (int i = 0; i < query.FieldCount(); ++i) {
      const db::Field& field = query.Fields(i);
      row.push_back(field.IsNull() ? std::u16string(kNull) : field.AsString());
    }
  }
  return rows;
}

RowList Rows(db::Database& database, db::Transaction& transaction, std::u16string_view select) {
  db::Query query("ScratchQry", database, transaction);
  query.SQL().Add(std::u16string(select));
  query.Open();
  return RemainingRows(query);
}

}  // namespace testsupport
