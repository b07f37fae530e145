#include "baseline/phase.h"

#include <firebird/Interface.h>

#include <cstring>
#include <string>
#include <vector>

#include "baseline/parameters.h"
#include "baseline/row_mapping.h"
#include "baseline/source_row.h"
#include "db/sql_params.h"
#include "funcoes/funcoes.h"

namespace baseline {
namespace {

db::fb::Statement Prepare(Database& database, const db::CodePage& code_page,
                          const std::u16string& sql) {
  return database.attachment.Prepare(database.transaction, code_page.Encode(sql), database.dialect);
}

db::fb::Statement PrepareTarget(Databases& databases, const std::u16string& sql) {
  return Prepare(databases.target, databases.code_page, sql);
}

std::u16string Lines(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) text += (text.empty() ? u"" : u"\n") + line;
  return text;
}

// The columns an INSERT can name: every column but the computed ones, in table order.
std::vector<std::string> WritableColumns(Databases& databases, const std::string& table) {
  db::fb::Statement select =
      PrepareTarget(databases,
                    u"select rf.RDB$FIELD_NAME from RDB$RELATION_FIELDS rf "
                    u"join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                    u"where rf.RDB$RELATION_NAME = '" +
                        TStr::FromUtf8(table) +
                        u"' and f.RDB$COMPUTED_BLR is null order by rf.RDB$FIELD_POSITION");
  SourceRow row(select.Output(), databases.code_page);
  const db::Field& name = row.FieldByName("RDB$FIELD_NAME");
  db::fb::Cursor cursor = select.OpenCursor(databases.target.transaction);
  std::vector<std::string> names;
  while (cursor.Fetch(row.Buffer())) names.push_back(TStr::ToUtf8(TStr::Trim(name.AsString())));
  return names;
}

std::u16string InsertStatement(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string marks;
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
  }
  return TStr::FromUtf8("insert into " + table + " (" + names + ") values (" + marks + ")");
}

// The neutral value of a column as an SQL literal, by its family; empty for the columns that stay
// NULL (BOOLEAN, BLOB).
std::string NeutralLiteral(const db::FieldDef& def) {
  switch (db::FamilyOf(def.type)) {
    case db::FieldFamily::kNumeric:
      return "0";
    case db::FieldFamily::kString:
      return "' '";
    case db::FieldFamily::kDateTime:
      return def.type == db::FieldType::kDate   ? "DATE '1899-12-30'"
             : def.type == db::FieldType::kTime ? "TIME '00:00:00'"
                                                : "TIMESTAMP '1899-12-30 00:00:00'";
    case db::FieldFamily::kNone:
      break;
  }
  return {};
}

void FillNulls(Databases& databases, const std::string& table,
               const std::vector<db::FieldDef>& columns) {
  std::string assignments;
  for (const db::FieldDef& column : columns) {
    const std::string neutral = NeutralLiteral(column);
    if (neutral.empty()) continue;
    assignments += (assignments.empty() ? "" : ", ") + column.name + " = COALESCE(" + column.name +
                   ", " + neutral + ")";
  }
  if (assignments.empty()) return;
  PrepareTarget(databases, TStr::FromUtf8("update " + table + " set " + assignments))
      .Execute(databases.target.transaction);
}

CityMap LoadCities(Databases& databases) {
  db::fb::Statement select = PrepareTarget(databases, u"Select COD_CID_IBGE, CODIGO From CIDADE");
  SourceRow row(select.Output(), databases.code_page);
  const db::Field& code = row.FieldByName("COD_CID_IBGE");
  const db::Field& city = row.FieldByName("CODIGO");
  db::fb::Cursor cursor = select.OpenCursor(databases.target.transaction);
  CityMap cities;
  while (cursor.Fetch(row.Buffer())) {
    if (!code.IsNull()) cities.Add(code.AsInteger(), city.AsInteger());  // NULL equals nothing
  }
  return cities;
}

void RunSequenceUpdate(Databases& databases, const conversion::SequenceUpdate& update,
                       std::int32_t last_number) {
  const db::ParsedSql parsed = db::ParseParams(update.statement);
  db::fb::Statement statement = PrepareTarget(databases, parsed.text);
  Parameters parameters(statement.Input(), parsed.names, databases.code_page);
  parameters.SetAllNull();
  parameters.FieldByName(update.number_parameter).SetAsInteger(last_number);
  parameters.FieldByName(update.register_parameter).SetAsString(update.register_code);
  statement.Execute(databases.target.transaction, parameters.Buffer());
  databases.target.transaction.CommitRetaining();
}

}  // namespace

Database Database::Open(const std::string& path, const db::fb::Login& login) {
  Database database;
  database.attachment = db::fb::Attachment::Attach(path, login);
  database.transaction = database.attachment.StartTransaction();
  database.dialect = database.attachment.DatabaseDialect();
  return database;
}

PhaseResult RunPhase(Databases& databases, const conversion::Phase& phase) {
  db::fb::Transaction& target_transaction = databases.target.transaction;
  const CityMap cities = LooksUpCities(phase.mapping) ? LoadCities(databases) : CityMap{};
  PrepareTarget(databases, phase.clearing_statement).Execute(target_transaction);
  target_transaction.CommitRetaining();

  const std::vector<std::string> columns = WritableColumns(databases, phase.target_table);
  db::fb::Statement insert = PrepareTarget(databases, InsertStatement(phase.target_table, columns));
  Parameters parameters(insert.Input(), columns, databases.code_page);

  db::fb::Statement select =
      Prepare(databases.source, databases.code_page, Lines(phase.source_select));
  SourceRow source(select.Output(), databases.code_page);
  RowMapping mapping(phase.mapping, source, parameters, databases.code_page, cities);

  PhaseResult result;
  std::int32_t number = phase.numbering_start.value_or(0);
  int batch = 0;
  db::fb::Cursor cursor = select.OpenCursor(databases.source.transaction);
  while (cursor.Fetch(source.Buffer())) {
    ++result.rows;
    ++number;
    parameters.SetAllNull();
    mapping.Run(number);
    insert.Execute(target_transaction, parameters.Buffer());
    if (++batch == conversion::kBatchSize) {
      target_transaction.CommitRetaining();
      batch = 0;
    }
  }
  cursor.Close();
  result.last_number = phase.numbering_start ? number : 0;
  FillNulls(databases, phase.target_table, parameters.Defs());
  if (phase.after_step) RunSequenceUpdate(databases, *phase.after_step, result.last_number);
  return result;
}

}  // namespace baseline
