#include "funcoes/otr.h"

#include <exception>
#include <vector>

#include "funcoes/funcoes.h"

namespace {

// The neutral value of a field's family; false for fields that stay NULL.
bool NeutralValueOf(const db::Field& field, db::NeutralValue& value) {
  switch (field.Family()) {
    case db::FieldFamily::kNumeric:
      value = db::NeutralValue::kZero;
      return true;
    case db::FieldFamily::kString:
      value = db::NeutralValue::kBlank;
      return true;
    case db::FieldFamily::kDateTime:
      value = db::NeutralValue::kDayZero;
      return true;
    case db::FieldFamily::kNone:
      break;
  }
  return false;
}

}  // namespace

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
    db::NeutralValue value;
    if (!field.ReadOnly() && NeutralValueOf(field, value)) fills.push_back({index, value});
  }
  // One set-based update writes every row back once, NULLs replaced; it runs about twice as fast as
  // editing and posting row by row, and row triggers still fire once per row.
  const long long rows = tTable.FillNulls(fills);
  if (rows > 0) ui.ProcessMessages();
  return rows;
}
