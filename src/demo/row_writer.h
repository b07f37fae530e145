// An INSERT prepared once and executed for every row, with a commit-retaining every few thousand
// rows: the fast way to fill a demo table through the data-access layer. Reports its progress at
// every commit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "db/query.h"
#include "demo/demo_data.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace demo {

class RowWriter {
 public:
  struct Column {
    std::string_view name;
    // The SQL expression of the value; empty means the parameter of the column's own name.
    std::string_view value = {};
  };

  RowWriter(db::Database& database, db::Transaction& transaction, std::string table,
            std::initializer_list<Column> columns, Progress progress = {});

  // Values of the next row, by parameter name. A value stays set until it is set again, so each row
  // sets every parameter. An empty text is stored as NULL, as the data-access layer does.
  void Text(std::string_view param, std::string_view utf8);
  void Integer(std::string_view param, std::int32_t value);
  void Null(std::string_view param);
  // A decimal with two places, from a whole number of hundredths (1234 -> "12.34").
  void Cents(std::string_view param, std::int64_t hundredths);

  // Inserts the row.
  void Execute();
  // Commits what is pending (retaining) and reports the table's total.
  void Finish();

 private:
  static constexpr long long kCommitEvery = 5000;

  db::Transaction& transaction_;
  db::Query query_;
  std::string table_;
  Progress progress_;  // empty: the table reports nothing
  long long rows_ = 0;
};

}  // namespace demo
