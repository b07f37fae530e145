// What the catalogue says of a table: its columns, its primary key, and whether a trigger may give
// a column its value on insert. Read by Table::Open.
#pragma once

#include <string>
#include <vector>

namespace db {

class Database;
class Transaction;

struct TableSchema {
  struct Column {
    std::string name;  // as stored
    bool not_null = false;
    bool has_default = false;  // a DEFAULT clause of the column or its domain, or an identity
    bool computed = false;
  };
  std::vector<Column> columns;           // in their order, array columns left out
  std::vector<std::string> primary_key;  // its columns' names as stored, in key order
  bool trigger_fills_on_insert = false;  // an active trigger fires before each insert
};

// The schema of `table_name`, matched exactly as stored, read through `transaction` (active);
// `dataset_name` starts the messages of the catalogue queries' errors. No columns: no such table.
TableSchema ReadTableSchema(const std::string& dataset_name, Database& database,
                            Transaction& transaction, const std::string& table_name);

// Whether a trigger of this RDB$TRIGGER_TYPE fires before an insert.
bool FiresBeforeInsert(long long trigger_type);

}  // namespace db
