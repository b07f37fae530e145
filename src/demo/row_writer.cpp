/*
 * Turns a column list into one INSERT and reuses it for each row. The setters fill the parameters,
 * Execute inserts and counts the row, and Finish must follow the last Execute to commit the rows
 * left over from the last batch.
 */
#include "demo/row_writer.h"

#include <cstdlib>

#include "db/transaction.h"
#include "funcoes/funcoes.h"

namespace demo {

RowWriter::RowWriter(db::Database& database, db::Transaction& transaction, std::string table,
                     std::initializer_list<Column> columns, Progress progress)
    : transaction_(transaction),
      query_("QryDemo", database, transaction),
      table_(std::move(table)),
      progress_(std::move(progress)) {
  std::string names;
  std::string values;
  for (const Column& column : columns) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    names += column.name;
    // A column ID without a value adds :ID, which the setters address; an expression goes into the
    // SQL unchanged.
    values += column.value.empty() ? ":" + std::string(column.name) : std::string(column.value);
  }
  query_.SQL().Add(TStr::FromUtf8("insert into " + table_ + " (" + names + ")"));
  query_.SQL().Add(TStr::FromUtf8("values (" + values + ")"));
}

void RowWriter::Text(std::string_view param, std::string_view utf8) {
  query_.ParamByName(param).SetAsString(TStr::FromUtf8(utf8));
}

void RowWriter::Integer(std::string_view param, std::int32_t value) {
  query_.ParamByName(param).SetAsInteger(value);
}

void RowWriter::Null(std::string_view param) {
  query_.ParamByName(param).Clear();
}

void RowWriter::Cents(std::string_view param, std::int64_t hundredths) {
  const std::int64_t whole = std::llabs(hundredths);
  // The sign is written apart because -50 / 100 is 0 and would lose it: -50 gives -0.50.
  std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole / 100) + ".";
  // 1205 leaves 5 here, which needs the zero to read 12.05 and not 12.5.
  if (whole % 100 < 10) text += '0';
  text += std::to_string(whole % 100);
  Text(param, text);
}

void RowWriter::Execute() {
  query_.ExecSQL();
  // Counting comes first, so these commits fall after rows 5000, 10000 and so on.
  if (++rows_ % kCommitEvery == 0) {
    transaction_.CommitRetaining();
    if (progress_) progress_(table_ + ": " + std::to_string(rows_) + " rows");
  }
}

void RowWriter::Finish() {
  transaction_.CommitRetaining();
  if (progress_) progress_(table_ + ": " + std::to_string(rows_) + " rows, done");
}

}  // namespace demo
