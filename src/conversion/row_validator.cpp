#include "conversion/row_validator.h"

#include <optional>

#include "db/code_page.h"
#include "db/database.h"

namespace conversion {

RowValidator::RowValidator(const db::Table& table) : table_(table) {
  for (int index = 0; index < table.FieldCount(); ++index) {
    const db::Field& field = table.Fields(index);
    fields_.push_back(&field);
    // A trigger that fires before the insert may give the column its value: only the server can
    // tell then.
    if (field.NotNull() && !table.TriggerFillsOnInsert()) not_null_.push_back(&field);
  }
}

Verdict RowValidator::Check() const {
  for (const db::Field* field_pointer : fields_) {
    const db::Field& field = *field_pointer;
    if (std::optional<std::string> refusal = db::PostRefusal(field)) {
      return {field.FieldName(), std::move(*refusal),
              field.OversizeLength() > 0 ? table_.Db().Codepage().Decode(field.OversizeBytes())
                                         : std::u16string()};
    }
  }
  // The server's own check of the row, which a write meets after Post's: no DEFAULT fills a NULL,
  // since every writable column is sent.
  for (const db::Field* field_pointer : not_null_) {
    const db::Field& field = *field_pointer;
    if (field.IsNull()) {
      return {field.FieldName(),
              "validation error for column \"" + table_.TableName() + "\".\"" + field.FieldName() +
                  "\", value \"*** null ***\"",
              {}};
    }
  }
  return {};
}

}  // namespace conversion
