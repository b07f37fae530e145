// How a db::Table sends the rows it inserts, by its insert mode: one INSERT per row, returning the
// new row's key or not, or rows held back and sent several per statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/fb/message.h"
#include "db/fb/packed_inserts.h"
#include "db/fb/statement.h"
#include "db/table.h"

namespace db::fb {

class RowInserts {
 public:
  // Prepares the table's INSERT for `mode` through `prepare`. `table_sql` and `writable_sql` are
  // the table and its writable columns as statements write them; `row_layout` describes the
  // INSERT's parameters, a prefix of a row buffer, and must outlive this object.
  RowInserts(Table::InsertMode mode, std::string table_sql, std::vector<std::string> writable_sql,
             const Metadata& row_layout, const PackedInserts::Prepare& prepare);
  RowInserts(const RowInserts&) = delete;
  RowInserts& operator=(const RowInserts&) = delete;

  // Sends `row`, or holds it in kPacked mode; true when the held rows fill a block and should be
  // sent now. In kReturningKey mode the new row's key goes into the row's slot `key`.
  bool Insert(Transaction& transaction, unsigned char* row, const FieldDef& key);
  unsigned Held() const { return packed_ ? packed_->Held() : 0; }
  // See PackedInserts::Send.
  void SendHeld(Transaction& transaction, long long first_number);
  void DropHeld() noexcept {
    if (packed_) packed_->Drop();
  }
  unsigned RowsPerStatement() const { return packed_ ? packed_->Capacity() : 1; }

 private:
  Table::InsertMode mode_;
  const Metadata& row_layout_;
  Statement insert_;  // returns the new row's key in kReturningKey mode
  unsigned returned_offset_ = 0;
  std::vector<unsigned char> returned_;
  std::unique_ptr<PackedInserts> packed_;  // kPacked mode with a writable column
};

}  // namespace db::fb
