#include "db/table_sql.h"

namespace db {
namespace {

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += separator;
    text += items[i];
  }
  return text;
}

}  // namespace

std::string QuoteIdentifier(std::string_view identifier, int dialect) {
  if (dialect < 3) return std::string(identifier);
  std::string quoted = "\"";
  for (const char c : identifier) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

std::string SelectRowsSql(std::string_view table, const std::vector<std::string>& writable,
                          const std::vector<std::string>& computed) {
  std::string select = "SELECT ";
  for (const std::string& column : writable) select += column + ", ";
  select += "RDB$DB_KEY";
  for (const std::string& column : computed) select += ", " + column;
  select += " FROM ";
  select += table;
  return select;
}

std::string OrderedByKeySql(std::string_view select, const std::vector<std::string>& key) {
  std::string ordered(select);
  if (!key.empty()) ordered += " ORDER BY " + Join(key, ", ");
  return ordered;
}

std::string LocateSql(std::string_view row_select) {
  return std::string(row_select) + " WHERE RDB$DB_KEY = ?";
}

std::string InsertSql(std::string_view table, const std::vector<std::string>& writable,
                      bool returning_key) {
  std::string insert = "INSERT INTO " + std::string(table);
  if (writable.empty()) {
    insert += " DEFAULT VALUES";
  } else {
    const std::vector<std::string> marks(writable.size(), "?");
    insert += " (" + Join(writable, ", ") + ") VALUES (" + Join(marks, ", ") + ")";
  }
  if (returning_key) insert += " RETURNING RDB$DB_KEY";
  return insert;
}

std::string UpdateByKeySql(std::string_view table, const std::vector<std::string>& writable) {
  return "UPDATE " + std::string(table) + " SET " + Join(writable, " = ?, ") +
         " = ? WHERE RDB$DB_KEY = ?";
}

std::string DeleteByKeySql(std::string_view table) {
  return "DELETE FROM " + std::string(table) + " WHERE RDB$DB_KEY = ?";
}

std::string FillNullsSql(std::string_view table, const std::vector<ColumnFill>& fills,
                         std::string_view any_writable_column) {
  std::string assignments;
  for (const ColumnFill& fill : fills) {
    if (!assignments.empty()) assignments += ", ";
    assignments += fill.column + " = COALESCE(" + fill.column + ", " + fill.neutral_sql + ")";
  }
  if (assignments.empty()) {
    const std::string column(any_writable_column);
    assignments = column + " = " + column;
  }
  return "UPDATE " + std::string(table) + " SET " + assignments;
}

}  // namespace db
