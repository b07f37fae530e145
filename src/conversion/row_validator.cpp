#include "conversion/row_validator.h"

#include <optional>

#include "db/code_page.h"
#include "db/database.h"

namespace conversion {

Verdict RowValidator::Check() const {
  for (int index = 0; index < table_.FieldCount(); ++index) {
    const db::Field& field = table_.Fields(index);
    if (std::optional<std::string> refusal = db::PostRefusal(field)) {
      return {field.FieldName(), std::move(*refusal),
              field.OversizeLength() > 0 ? table_.Db().Codepage().Decode(field.OversizeBytes())
                                         : std::u16string()};
    }
  }
  // The server's own check of the row, which a write meets after Post's: no DEFAULT fills a NULL,
  // since every writable column is sent.
  if (table_.TriggerFillsOnInsert()) return {};
  for (int index = 0; index < table_.FieldCount(); ++index) {
    const db::Field& field = table_.Fields(index);
    if (field.NotNull() && field.IsNull()) {
      return {field.FieldName(),
              "validation error for column \"" + table_.TableName() + "\".\"" + field.FieldName() +
                  "\", value \"*** null ***\"",
              {}};
    }
  }
  return {};
}

}  // namespace conversion
