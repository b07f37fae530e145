// Rows for one table held back and sent several per round trip: db::Table's packed insert mode.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "db/fb/message.h"
#include "db/fb/statement.h"

namespace db::fb {

// Holds copies of rows and sends them in one statement: an EXECUTE BLOCK whose input parameters
// are the rows' values, typed as their columns, with one INSERT per row inside, in the order the
// rows were added. A block holds as many rows as Firebird 3 takes in one statement text and one
// message (64 KB each), and at most kMaxRows.
//
// A block the server refuses is undone as a whole (every statement is atomic), and its rows are
// then sent again one at a time through the table's own INSERT: the rows before the refused one
// are written, and the refusal is the one a row-at-a-time post of that row meets.
class PackedInserts {
 public:
  static constexpr unsigned kMaxRows = 128;

  using Prepare = std::function<Statement(std::string_view sql)>;

  // `table_sql` and `columns_sql` are the table and its writable columns as statements write them;
  // `insert` is the table's single-row INSERT of those columns, whose parameters `row_layout`
  // describes; row buffers are laid out as `row_layout` (a prefix of a longer buffer is fine).
  // `prepare` prepares a statement in the table's connection. `insert` and `row_layout` must
  // outlive this object.
  PackedInserts(std::string table_sql, std::vector<std::string> columns_sql, Statement& insert,
                const Metadata& row_layout, Prepare prepare);

  // Rows per full block (1 when not even two rows fit: each is then sent alone).
  unsigned Capacity() const { return capacity_; }
  unsigned Held() const { return held_; }
  // Keeps a copy of `row`; true when the block is full and should be sent.
  bool Add(const unsigned char* row);
  // Sends the held rows and holds none afterwards, whatever happens. A refusal is thrown as
  // RefusedRowError numbered `first_number` + the refused row's place among the held rows.
  void Send(Transaction& transaction, long long first_number);
  void Drop() { held_ = 0; }

 private:
  struct Block {
    Statement statement;
    Metadata layout;
    std::vector<FieldDef> items;
    std::vector<unsigned char> message;
  };

  // The statement's parameter declarations and its INSERTs for row `row` of a block.
  void AddRowSql(unsigned row, std::string& parameters, std::string& inserts) const;
  static std::string BlockSql(const std::string& parameters, const std::string& inserts);
  std::string BlockSql(unsigned rows) const;
  Block& BlockOf(unsigned rows);
  // False when the server refused the block: nothing of it is written, the rows are still held.
  bool SentAsBlock(Transaction& transaction, long long first_number);
  // Sends the held rows one at a time, as far as the server takes them.
  void Replay(Transaction& transaction, long long first_number);
  const unsigned char* HeldRow(unsigned index) const {
    return held_rows_.data() + std::size_t{index} * row_length_;
  }

  std::string table_sql_;
  std::vector<std::string> columns_sql_;
  Statement* insert_;
  const Metadata* row_layout_;
  std::vector<FieldDef> row_items_;
  unsigned row_length_;
  Prepare prepare_;
  unsigned capacity_ = 1;
  std::vector<unsigned char> held_rows_;
  unsigned held_ = 0;
  std::map<unsigned, Block> blocks_;  // by rows: full blocks, and the sizes of partial ones sent
};

}  // namespace db::fb
