#include "support/scratch_database.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "db/error.h"

namespace testsupport {
namespace {

std::string MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/n2k-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

// A name nobody in the server's folder has taken, without creating the file (the server must).
std::string FreshServerPath(const ScratchServer& server) {
  static std::atomic<int> counter{0};
  return server.host + ":" + server.folder + "/scratch-" + std::to_string(::getpid()) + "-" +
         std::to_string(++counter) + ".fdb";
}

}  // namespace

Connection::Connection(const std::string& path, int dialect, const ScratchServer& login) {
  database.SetDatabaseName(path);
  database.SetUserName(login.user);
  database.SetPassword(login.password);
  database.SetSqlDialect(dialect);
  // As the data module's transactions: what is pending when the connection closes is kept.
  transaction.SetDefaultAction(db::Transaction::DefaultAction::kCommit);
  database.Open();
}

ScratchDatabase::ScratchDatabase(int dialect, const std::vector<std::u16string>& statements)
    : ScratchDatabase(ScratchServer{}, dialect, statements) {}

ScratchDatabase::ScratchDatabase(const ScratchServer& server, int dialect,
                                 const std::vector<std::u16string>& statements)
    : server_(server),
      folder_(server.host.empty() ? MakeFolder() : ""),
      path_(server.host.empty() ? folder_ + "/scratch.fdb" : FreshServerPath(server)),
      dialect_(dialect) {
  try {
    db::CreateDatabase(path_, dialect, server_.user, server_.password, /*forced_writes=*/false);
    Execute(statements);
  } catch (...) {
    Delete();
    throw;
  }
}

ScratchDatabase::~ScratchDatabase() {
  Delete();
}

void ScratchDatabase::Delete() const noexcept {
  if (folder_.empty()) {
    try {
      db::DropDatabase(path_, server_.user, server_.password);
    } catch (const db::Error&) {
      // Still attached elsewhere, or never created: the server's folder goes when it stops.
    }
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void ScratchDatabase::Execute(const std::vector<std::u16string>& statements) const {
  Connection connection(path_, dialect_, server_);
  db::Query query("ScratchQry", connection.database, connection.transaction);
  for (const std::u16string& statement : statements) {
    query.SQL().Clear();
    query.SQL().Add(statement);
    query.ExecSQL();
    connection.transaction.Commit();
  }
}

std::unique_ptr<Connection> ScratchDatabase::Connect(int dialect) const {
  return std::make_unique<Connection>(path_, dialect == 0 ? dialect_ : dialect, server_);
}

RowList ScratchDatabase::Rows(std::u16string_view select) const {
  Connection connection(path_, dialect_, server_);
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
