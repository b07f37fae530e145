// The statements a Table prepares, as text: pure functions of the names, so that what a table
// sends can be read and tested without a server. Names come in as the statements write them
// (QuoteIdentifier); every statement is in the connection's code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

// `identifier` as a statement writes it: in double quotes with inner quotes doubled from dialect
// 3 on; as it is in dialect 1, which has no quoted identifiers ("x" is a string there) and whose
// names are plain upper case.
std::string QuoteIdentifier(std::string_view identifier, int dialect);

// Every row: the writable columns, the row key, the computed columns, in that order (a row
// buffer's layout: the INSERT's and UPDATE's parameters are its prefixes).
std::string SelectRowsSql(std::string_view table, const std::vector<std::string>& writable,
                          const std::vector<std::string>& computed);
// `select` in the order of the key's columns; as it is without a key.
std::string OrderedByKeySql(std::string_view select, const std::vector<std::string>& key);
// The row with the key given as the one parameter, from SelectRowsSql's select.
std::string LocateSql(std::string_view row_select);

// One row, every writable column named, so that a NULL is sent as NULL and no DEFAULT applies;
// DEFAULT VALUES without a writable column. `returning_key`: the new row's key is returned.
std::string InsertSql(std::string_view table, const std::vector<std::string>& writable,
                      bool returning_key);
// Every writable column of the row whose key is the last parameter; `writable` is not empty.
std::string UpdateByKeySql(std::string_view table, const std::vector<std::string>& writable);
std::string DeleteByKeySql(std::string_view table);

// One column's part of FillNullsSql: a NULL in `column` becomes `neutral_sql`.
struct ColumnFill {
  std::string column;
  std::string neutral_sql;
};
// Every row once: each listed column that is NULL gets its value, the others keep theirs. With no
// fill, every row is written back unchanged through `any_writable_column`, so its triggers fire.
std::string FillNullsSql(std::string_view table, const std::vector<ColumnFill>& fills,
                         std::string_view any_writable_column);

}  // namespace db
