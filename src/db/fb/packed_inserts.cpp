#include "db/fb/packed_inserts.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "db/error.h"

namespace db::fb {
namespace {

// Firebird 3 takes at most 64 KB of statement text and 64 KB of message.
constexpr std::size_t kMaxSqlBytes = 65535;
constexpr unsigned kMaxMessageBytes = 65535;

// The bytes of an item's value in a message: a VARCHAR's length word comes first.
unsigned ValueBytes(const FieldDef& item) {
  return item.length + (item.layout == SlotLayout::kVarying ? 2u : 0u);
}

}  // namespace

PackedInserts::PackedInserts(std::string table_sql, std::vector<std::string> columns_sql,
                             Statement& insert, const Metadata& row_layout, Prepare prepare)
    : table_sql_(std::move(table_sql)),
      columns_sql_(std::move(columns_sql)),
      insert_(&insert),
      row_layout_(&row_layout),
      row_items_(row_layout.Describe()),
      row_length_(row_layout.Length()),
      prepare_(std::move(prepare)) {
  if (columns_sql_.empty()) return;  // INSERT ... DEFAULT VALUES: nothing to pack
  std::string parameters;
  std::string inserts;
  unsigned rows = 0;
  while (rows < kMaxRows) {
    AddRowSql(rows, parameters, inserts);
    if (BlockSql(parameters, inserts).size() > kMaxSqlBytes) break;
    ++rows;
  }
  // Rows lie one after the other, aligned: the estimate is at most a row too many.
  rows = std::min(rows, std::max(kMaxMessageBytes / row_length_, 1u));
  while (rows > 1 && row_layout.Repeated(rows).Length() > kMaxMessageBytes) --rows;
  capacity_ = std::max(rows, 1u);
  held_rows_.resize(std::size_t{capacity_} * row_length_);
}

void PackedInserts::AddRowSql(unsigned row, std::string& parameters, std::string& inserts) const {
  inserts += "INSERT INTO " + table_sql_ + " (";
  std::string values;
  for (std::size_t column = 0; column < columns_sql_.size(); ++column) {
    const std::string name = "P" + std::to_string(row * columns_sql_.size() + column);
    if (!parameters.empty()) parameters += ", ";
    parameters += name + " TYPE OF COLUMN " + table_sql_ + "." + columns_sql_[column] + " = ?";
    if (column > 0) {
      inserts += ", ";
      values += ", ";
    }
    inserts += columns_sql_[column];
    values += ":" + name;
  }
  inserts += ") VALUES (" + values + ");\n";
}

std::string PackedInserts::BlockSql(const std::string& parameters, const std::string& inserts) {
  return "EXECUTE BLOCK (" + parameters + ") AS BEGIN\n" + inserts + "END";
}

std::string PackedInserts::BlockSql(unsigned rows) const {
  std::string parameters;
  std::string inserts;
  for (unsigned row = 0; row < rows; ++row) AddRowSql(row, parameters, inserts);
  return BlockSql(parameters, inserts);
}

PackedInserts::Block& PackedInserts::BlockOf(unsigned rows) {
  const auto found = blocks_.find(rows);
  if (found != blocks_.end()) return found->second;
  Block block;
  block.statement = prepare_(BlockSql(rows));
  block.layout = row_layout_->Repeated(rows);
  block.items = block.layout.Describe();
  block.message.assign(block.layout.Length(), 0);
  return blocks_.emplace(rows, std::move(block)).first->second;
}

bool PackedInserts::Add(const unsigned char* row) {
  std::memcpy(held_rows_.data() + std::size_t{held_} * row_length_, row, row_length_);
  return ++held_ == capacity_;
}

void PackedInserts::Send(Transaction& transaction, long long first_number) {
  if (held_ == 0) return;
  if (held_ > 1 && SentAsBlock(transaction, first_number)) return;
  Replay(transaction, first_number);
}

bool PackedInserts::SentAsBlock(Transaction& transaction, long long first_number) {
  Block* prepared = nullptr;
  try {
    prepared = &BlockOf(held_);
  } catch (const ServerError& error) {
    // No statement to send the rows with (a lost connection, say): the first of them is refused.
    held_ = 0;
    throw RefusedRowError(error, first_number);
  }
  Block& block = *prepared;
  const std::size_t columns = row_items_.size();
  for (unsigned row = 0; row < held_; ++row) {
    const unsigned char* from = HeldRow(row);
    for (std::size_t column = 0; column < columns; ++column) {
      const FieldDef& source = row_items_[column];
      const FieldDef& target = block.items[row * columns + column];
      std::memcpy(block.message.data() + target.null_offset, from + source.null_offset,
                  sizeof(std::int16_t));
      std::memcpy(block.message.data() + target.offset, from + source.offset, ValueBytes(source));
    }
  }
  try {
    block.statement.Execute(transaction, block.layout, block.message.data(), nullptr, nullptr);
  } catch (const ServerError&) {
    return false;  // refused, and undone as a whole
  }
  held_ = 0;
  return true;
}

void PackedInserts::Replay(Transaction& transaction, long long first_number) {
  const unsigned rows = std::exchange(held_, 0);
  for (unsigned row = 0; row < rows; ++row) {
    try {
      insert_->Execute(transaction, *row_layout_, HeldRow(row), nullptr, nullptr);
    } catch (const ServerError& error) {
      throw RefusedRowError(error, first_number + row);
    }
  }
}

}  // namespace db::fb
