#include "db/fb/row_inserts.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "db/table_sql.h"

namespace db::fb {

RowInserts::RowInserts(Table::InsertMode mode, std::string table_sql,
                       std::vector<std::string> writable_sql, const Metadata& row_layout,
                       const PackedInserts::Prepare& prepare)
    : mode_(mode), row_layout_(row_layout) {
  const bool returning_key = mode == Table::InsertMode::kReturningKey;
  insert_ = prepare(InsertSql(table_sql, writable_sql, returning_key));
  if (returning_key) {
    returned_offset_ = insert_.Output().Describe()[0].offset;
    returned_.assign(insert_.Output().Length(), 0);
  }
  if (mode == Table::InsertMode::kPacked && !writable_sql.empty()) {
    packed_ = std::make_unique<PackedInserts>(std::move(table_sql), std::move(writable_sql),
                                              insert_, row_layout_, prepare);
  }
}

bool RowInserts::Insert(Transaction& transaction, unsigned char* row, const FieldDef& key) {
  if (packed_) return packed_->Add(row);
  if (mode_ != Table::InsertMode::kReturningKey) {
    insert_.Execute(transaction, row_layout_, row, nullptr, nullptr);
    return false;
  }
  insert_.Execute(transaction, row_layout_, row, &insert_.Output(), returned_.data());
  std::memcpy(row + key.offset, returned_.data() + returned_offset_, key.length);
  std::memset(row + key.null_offset, 0, sizeof(std::int16_t));
  return false;
}

void RowInserts::SendHeld(Transaction& transaction, long long first_number) {
  if (packed_) packed_->Send(transaction, first_number);
}

}  // namespace db::fb
