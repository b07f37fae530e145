/*
 * Runs one table copy from start to end and provides the city lookup and the sequence update
 * around it. RunPhase builds its INSERT from the target's own catalogue, so the column list, the
 * parameter order and the names in the target Message all come from the same vector. Rows are read
 * under the source transaction and written under the target one, so commits on the target leave
 * the open source cursor alone. SQL errors and mapping errors pass through to the caller, and
 * batches committed by then remain.
 */
#include "baseline/phase.h"

#include <string_view>

#include "funcoes/funcoes.h"

namespace baseline {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::string Trimmed(std::u16string_view text) {
  return TStr::ToUtf8(TStr::Trim(text));
}

// The columns an INSERT can name: every column but the computed ones, in table order.
std::vector<std::string> WritableColumns(Databases& databases, const std::string& table) {
  // The table name is compared as text with the catalogue, so it must be spelled as stored there,
  // upper case for ordinary names. The names come back as blank-padded CHAR, which is why they are
  // trimmed.
  Statement select(databases.client, databases.target, databases.target_transaction,
                   "select rf.RDB$FIELD_NAME from RDB$RELATION_FIELDS rf "
                   "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                   "where rf.RDB$RELATION_NAME = '" +
                       table +
                       "' and f.RDB$COMPUTED_BLR is null "
                       "order by rf.RDB$FIELD_POSITION",
                   kTargetDialect);
  Message row(databases.client, select.OutputMetadata());
  Cursor cursor(databases.client, select, databases.target_transaction);
  std::vector<std::string> names;
  while (cursor.Fetch(row.Buffer())) names.push_back(Trimmed(row.Text(0)));
  return names;
}

// Parameter i belongs to columns[i]. For columns A and B in table T the result is "insert into T
// (A, B) values (?, ?)".
std::string InsertStatement(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string marks;
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  return "insert into " + table + " (" + names + ") values (" + marks + ")";
}

// The neutral value of a column's type as an SQL literal; empty for the types that stay NULL.
std::string NeutralLiteral(unsigned type) {
  switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return "0";
    case SQL_TEXT:
    case SQL_VARYING:
      return "' '";
    case SQL_TYPE_DATE:
      return "DATE '1899-12-30'";
    case SQL_TYPE_TIME:
      return "TIME '00:00:00'";
    case SQL_TIMESTAMP:
      return "TIMESTAMP '1899-12-30 00:00:00'";
    default:
      return {};
  }
}

// COALESCE leaves existing values as they are. There is no WHERE clause, so rows that the clearing
// statement spared are filled as well. If every column has a type without a neutral value, no
// statement is run.
void FillNulls(Databases& databases, const std::string& table,
               const std::vector<Message::Column>& columns) {
  std::string assignments;
  for (const Message::Column& column : columns) {
    const std::string neutral = NeutralLiteral(column.type);
    if (neutral.empty()) continue;
    assignments += (assignments.empty() ? "" : ", ") + column.name + " = COALESCE(" + column.name +
                   ", " + neutral + ")";
  }
  if (assignments.empty()) return;
  Statement update(databases.client, databases.target, databases.target_transaction,
                   "update " + table + " set " + assignments, kTargetDialect);
  update.Execute(databases.target_transaction, nullptr);
}

}  // namespace

PhaseResult RunPhase(Databases& databases, PhaseDefinition& phase) {
  Client& client = databases.client;
  Transaction& target_transaction = databases.target_transaction;
  {
    Statement clear(client, databases.target, target_transaction, phase.clearing_statement,
                    kTargetDialect);
    clear.Execute(target_transaction, nullptr);
  }
  target_transaction.CommitRetaining();

  const std::vector<std::string> columns = WritableColumns(databases, phase.table);
  Statement insert(client, databases.target, target_transaction,
                   InsertStatement(phase.table, columns), kTargetDialect);
  // Parameters carry no names of their own, so the catalogue names are supplied for Resolve to
  // search.
  Message target(client, insert.InputMetadata(), columns);

  Statement select(client, databases.source, databases.source_transaction,
                   Join(phase.source_select), kSourceDialect);
  Message source(client, select.OutputMetadata());
  phase.mapping->Resolve(source, target);

  PhaseResult result;
  std::int32_t number = phase.numbering_start;
  int batch = 0;
  {
    Cursor cursor(client, select, databases.source_transaction);
    while (cursor.Fetch(source.Buffer())) {
      ++result.rows;
      ++number;
      // The buffer is reused, so without this a column that Map skips would carry the previous
      // row's value into this one.
      target.SetAllNull();
      phase.mapping->Map(source, target, number);
      insert.Execute(target_transaction, target.Buffer());
      // With 450 rows this commits after 200 and 400; the last 50, like the update by FillNulls,
      // stay pending until the caller's next commit on this transaction.
      if (++batch == kBatchSize) {
        target_transaction.CommitRetaining();
        batch = 0;
      }
    }
  }
  // Equals the starting number plus the row count: start 1 and three rows give 4, and an empty
  // source gives the start itself.
  result.last_number = number;
  FillNulls(databases, phase.table, target.Columns());
  return result;
}

CityMap LoadCities(Databases& databases) {
  Statement select(databases.client, databases.target, databases.target_transaction,
                   "Select CODIGO, COD_CID_IBGE From CIDADE", kTargetDialect);
  Message row(databases.client, select.OutputMetadata());
  Cursor cursor(databases.client, select, databases.target_transaction);
  CityMap cities;
  // Integer reads NULL as 0, so without the null test a city lacking a code would be stored under
  // key 0 and found for unreadable codes.
  while (cursor.Fetch(row.Buffer())) {
    // A NULL code matches no lookup.
    if (!row.IsNull(1)) cities.emplace(row.Integer(1), row.Integer(0));
  }
  return cities;
}

void UpdateSequence(Databases& databases, const std::string& register_name, std::int32_t value) {
  Statement update(databases.client, databases.target, databases.target_transaction,
                   "UPDATE ACADMEST SET MST_PROX=? WHERE MST_CADS=?", kTargetDialect);
  // The names must follow the order of the question marks: 0 is the new value, 1 the register.
  Message parameters(databases.client, update.InputMetadata(), {"MST_PROX", "MST_CADS"});
  parameters.SetAllNull();
  parameters.SetInteger(0, value);
  parameters.SetText(1, TStr::FromUtf8(register_name));
  update.Execute(databases.target_transaction, parameters.Buffer());
  // Also makes permanent whatever else is pending on the target transaction, such as the tail of a
  // phase.
  databases.target_transaction.CommitRetaining();
}

}  // namespace baseline
