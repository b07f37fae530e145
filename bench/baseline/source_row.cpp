#include "baseline/source_row.h"

#include <stdexcept>

namespace baseline {

SourceRow::SourceRow(const db::fb::Metadata& layout, const db::CodePage& code_page)
    : buffer_(layout.Length(), 0) {
  for (db::FieldDef& def : layout.Describe()) {
    fields_.emplace_back(std::move(def), code_page).Bind(buffer_.data(), /*writable=*/false);
  }
}

const db::Field* SourceRow::FindField(std::string_view column) const {
  for (const db::Field& field : fields_) {
    if (field.FieldName() == column) return &field;
  }
  return nullptr;
}

const db::Field& SourceRow::FieldByName(std::string_view column) const {
  if (const db::Field* field = FindField(column)) return *field;
  throw std::runtime_error("the source select has no column " + std::string(column));
}

}  // namespace baseline
