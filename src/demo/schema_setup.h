// Creating a demo database file and its schema.
#pragma once

#include <string>
#include <vector>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace demo {

// Creates the file with `dialect`, attaches `database` to it (connection character set NONE, texts
// as Windows-1252), runs `statements` and commits each.
void CreateWithSchema(db::Database& database, db::Transaction& transaction, const std::string& path,
                      int dialect, const std::vector<std::string>& statements);

}  // namespace demo
