// Throw-away Firebird databases for tests: created in a fresh temporary folder with the embedded
// engine (or through a server), filled by statements, deleted at the end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

namespace testsupport {

// How Rows() shows a NULL, to tell it from an empty text.
inline constexpr char16_t kNull[] = u"<NULL>";

using RowList = std::vector<std::vector<std::u16string>>;

// Who serves scratch databases and how to log in. By default the embedded engine, which creates
// each database in a fresh temporary folder and does not check the password.
struct ScratchServer {
  std::string host;    // "" for the embedded engine, "localhost" for a server on loopback
  std::string folder;  // for a server: a folder it can write, where it creates the files
  std::string user = "SYSDBA";
  std::string password = "masterkey";
};

// A connection of its own and its transaction, which commits at close (DefaultAction kCommit).
// Several can be open on one database in one process; each sees what the others have committed.
struct Connection {
  Connection(const std::string& path, int dialect, const ScratchServer& login = {});
  db::Database database{"ScratchDb"};
  db::Transaction transaction{"ScratchTx", database};
};

class ScratchDatabase {
 public:
  // Creates a database of SQL dialect `dialect` (1 or 3), without forced writes, then executes
  // `statements`.
  explicit ScratchDatabase(int dialect, const std::vector<std::u16string>& statements = {});
  // The same, served by `server`: the path is "host:folder/name" and the database is dropped
  // through the server at the end.
  ScratchDatabase(const ScratchServer& server, int dialect,
                  const std::vector<std::u16string>& statements = {});
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& Path() const { return path_; }
  int Dialect() const { return dialect_; }

  // Executes each statement (DDL or DML, no parameters) and commits it, so the next one sees it.
  void Execute(const std::vector<std::u16string>& statements) const;
  // A new connection in `dialect`, the database's own when 0.
  std::unique_ptr<Connection> Connect(int dialect = 0) const;
  // Every row of `select` as texts (NULL as kNull), read through a new connection: what is
  // committed.
  RowList Rows(std::u16string_view select) const;

 private:
  void Delete() const noexcept;

  ScratchServer server_;
  std::string folder_;  // the embedded engine's folder, deleted at the end; "" for a server
  std::string path_;
  int dialect_;
};

// The rows of an open query from its current row on, as texts (NULL as kNull).
RowList RemainingRows(db::Query& query);

// Rows of `select` through an existing connection and transaction (sees that transaction's work).
RowList Rows(db::Database& database, db::Transaction& transaction, std::u16string_view select);

}  // namespace testsupport
