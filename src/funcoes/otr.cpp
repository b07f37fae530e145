#include "funcoes/otr.h"

#include <exception>
#include <string>
#include <vector>

#include "funcoes/funcoes.h"

namespace {

struct NeutralRow {
  db::FieldFamily family;
  std::optional<db::FieldType> type;  // of the family's types, the one the row is for; none: any
  TOtr::NeutralValue value;
};

// A date-time value is written as a literal of the column's own type.
constexpr NeutralRow kNeutralValues[] = {
    {db::FieldFamily::kNumeric, std::nullopt, {"0", u"0"}},
    {db::FieldFamily::kString, std::nullopt, {"' '", u" "}},
    {db::FieldFamily::kDateTime,
     db::FieldType::kDate,
     {"CAST('1899-12-30' AS DATE)", u"30/12/1899"}},
    {db::FieldFamily::kDateTime, db::FieldType::kTime, {"CAST('00:00:00' AS TIME)", u"00:00:00"}},
    {db::FieldFamily::kDateTime,
     db::FieldType::kTimestamp,
     {"CAST('1899-12-30 00:00:00' AS TIMESTAMP)", u"30/12/1899"}},
};

}  // namespace

std::optional<TOtr::NeutralValue> TOtr::NeutralValueOf(db::FieldType type) {
  const db::FieldFamily family = db::FamilyOf(type);
  for (const NeutralRow& row : kNeutralValues) {
    if (row.family == family && (!row.type || *row.type == type)) return row.value;
  }
  return std::nullopt;
}

long long TOtr::ValorDefault(db::Table& tTable, Interaction& ui) {
  try {
    if (!tTable.Active()) tTable.Open();
    tTable.Refresh();
  } catch (const std::exception& error) {
    ui.ShowError(u"Erro ao Abrir DataSet\r\n" + TStr::FromUtf8(error.what()));
    return 0;
  }

  std::vector<db::NullFill> fills;
  for (int index = 0; index < tTable.FieldCount(); ++index) {
    const db::Field& field = tTable.Fields(index);
    if (field.ReadOnly()) continue;
    if (const std::optional<NeutralValue> value = NeutralValueOf(field.DataType())) {
      fills.push_back({index, std::string(value->sql)});
    }
  }
  // One set-based update writes every row back once, NULLs replaced; it runs about twice as fast as
  // editing and posting row by row, and row triggers still fire once per row.
  const long long rows = tTable.FillNulls(fills);
  if (rows > 0) ui.ProcessMessages();
  return rows;
}
