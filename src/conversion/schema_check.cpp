#include "conversion/schema_check.h"

#include <algorithm>

#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

void CheckSource(DataModule& module, db::Transaction& transaction, const Phase& phase) {
  db::Query select("QryNorva", module.ADCNorva, transaction);
  for (const std::u16string& line : phase.source_select) select.SQL().Add(line);
  select.Describe();
  std::vector<std::string> columns = phase.mapping.SourceColumns();
  columns.insert(columns.end(), phase.source_key.begin(), phase.source_key.end());
  for (const std::string& column : columns) {
    if (select.FindField(column) == nullptr) {
      throw SchemaError(i18n::Format(
          i18n::Tr("The source select of the %1$s has no column %2$s, which the conversion "
                   "reads: is '%3$s' a Norva database? Nothing was changed."),
          {PhaseDisplayName(phase.name), column, module.ADCNorva.DatabaseName()}));
    }
  }
}

void CheckTarget(DataModule& module, db::Transaction& transaction, const Phase& phase) {
  db::Table table("TblKesto", module.ADCKesto, transaction);
  table.SetTableName(phase.target_table);
  try {
    table.Open();
  } catch (const db::DatasetError& error) {
    throw SchemaError(i18n::Format(i18n::Tr("%s in the target database '%s'. Nothing was changed."),
                                   {error.what(), module.ADCKesto.DatabaseName()}));
  }
  const std::vector<std::string> written = phase.mapping.TargetColumns();
  for (const std::string& column : written) {
    const db::Field* field = table.FindField(column);
    if (field == nullptr) {
      throw SchemaError(i18n::Format(
          i18n::Tr("Table %1$s of the target database has no column %2$s, which the %3$s are "
                   "written to. Nothing was changed."),
          {phase.target_table, column, PhaseDisplayName(phase.name)}));
    }
    if (field->ReadOnly()) {
      throw SchemaError(i18n::Format(
          i18n::Tr("Column %1$s of table %2$s is computed by the target database and cannot be "
                   "written. Nothing was changed."),
          {column, phase.target_table}));
    }
  }
  // The run's INSERT names every writable column, so a column it never assigns goes as NULL,
  // and a default does not apply: a NOT NULL column, with a default or without, refuses the row.
  // A trigger that fires before the insert may give a column with a default its value: the
  // server decides then. Without a default the table's Post refuses the NULL before any trigger.
  const bool trigger_may_fill = table.TriggerFillsOnInsert();
  for (int index = 0; index < table.FieldCount(); ++index) {
    const db::Field& field = table.Fields(index);
    if (!field.NotNull() || (trigger_may_fill && !field.Required())) continue;
    const bool assigned = std::any_of(written.begin(), written.end(), [&](const std::string& name) {
      return table.FindField(name) == &field;
    });
    if (!assigned) {
      const std::string& column = field.FieldName();
      throw SchemaError(i18n::Format(
          field.Required()
              ? i18n::Tr("Column %1$s of table %2$s is NOT NULL, and the conversion writes "
                         "nothing to it: the server would refuse every row. Let the column take "
                         "NULL (ALTER TABLE %2$s ALTER %1$s DROP NOT NULL, or ALTER DOMAIN ... "
                         "DROP NOT NULL when its domain is NOT NULL): the conversion afterwards "
                         "gives empty number, text and date columns a neutral value. Nothing was "
                         "changed.")
              : i18n::Tr("Column %1$s of table %2$s is NOT NULL, and the conversion writes "
                         "nothing to it: its default does not apply, since the conversion's rows "
                         "name every column, and the server would refuse every row. Let the "
                         "column take NULL (ALTER TABLE %2$s ALTER %1$s DROP NOT NULL, or ALTER "
                         "DOMAIN ... DROP NOT NULL when its domain is NOT NULL): the conversion "
                         "afterwards gives empty number, text and date columns a neutral value. "
                         "Nothing was changed."),
          {column, phase.target_table}));
    }
  }
}

}  // namespace

void CheckSchema(DataModule& module, const std::vector<const Phase*>& phases) {
  if (module.ADCKesto.ReadOnly()) {
    throw SchemaError(
        i18n::Format(i18n::Tr("The target database '%s' is read-only. Make it writable (gfix -mode "
                              "read_write) and run the conversion again. Nothing was changed."),
                     {module.ADCKesto.DatabaseName()}));
  }
  db::Transaction source_transaction("CheckNorva", module.ADCNorva);
  db::Transaction target_transaction("CheckKesto", module.ADCKesto);
  source_transaction.SetReadOnly(true);
  target_transaction.SetReadOnly(true);
  for (const Phase* phase : phases) {
    CheckSource(module, source_transaction, *phase);
    CheckTarget(module, target_transaction, *phase);
  }
}

}  // namespace conversion
