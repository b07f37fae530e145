// A whole table, appended to and edited row by row (the role of TblKesto): its cursor over the
// rows and the edits of the current row. The catalogue is read by db/table_schema.h, the statements
// are written by db/table_sql.h, and a new row is sent as its insert mode says
// (db/fb/row_inserts.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/dataset.h"

namespace db {

// A NULL of a field that FillNulls replaces, and by what: a literal of the column's type (the
// null-defaulting pass takes its literals from TOtr::NeutralValueOf).
struct NullFill {
  int field_index;
  std::string neutral_sql;
};

// Why Post refuses `field` of a row being inserted or edited, in the words of its FieldValueError:
// a text longer than its column, a required field still NULL. None when Post takes it.
std::optional<std::string> PostRefusal(const Field& field);

class Table : public Dataset {
 public:
  Table(std::string name, Database& database, Transaction& transaction);
  ~Table() override;

  // Only while closed; throws DatasetError otherwise.
  void SetTableName(std::string table_name);
  const std::string& TableName() const { return table_name_; }

  // How Post sends a new row.
  enum class InsertMode {
    // One INSERT per Post, sent at once; the posted row has its row key, so that it can be edited,
    // deleted and located again. The default.
    kReturningKey,
    // For a caller that only appends: one INSERT per Post, sent at once, and no row key (a
    // RETURNING clause costs the engine work per row).
    kRowAtATime,
    // For a caller that only appends: no row key, and the posted rows are held back and sent
    // several per statement (see HeldRows). That saves a round trip per row through a network;
    // the engine itself spends more per row than on one INSERT each.
    kPacked,
  };
  // Takes effect at once. On an open table the rows it holds are sent first, and no row may be
  // being inserted or edited (DatasetError).
  void SetInsertMode(InsertMode mode);
  InsertMode GetInsertMode() const { return insert_mode_; }

  // Reads the table's schema (columns, NOT NULL, defaults, computed columns, primary key),
  // prepares its INSERT, and opens a cursor over every row with its row key, in primary-key order
  // when there is a key. The first row is current. Starts the transaction when it is not active.
  // The name is matched exactly as stored (upper case unless created quoted); a table that does not
  // exist is a DatasetError "<Name>: Table 'X' does not exist". Fields are the columns in their
  // order (array columns left out). Nothing happens when already open.
  void Open();
  // Closes and reopens the cursor so that it sees every row written since. The current row is read
  // again by its row key when it still exists, as Locate does (the cursor stays on the first row,
  // so finding it costs one lookup, not a scan); otherwise (and for a row posted without its key)
  // the first row is current.
  void Refresh();
  // Sends the rows it holds first (see HeldRows), then closes; a refusal of them is thrown after
  // the table has closed.
  void Close() override;
  void ReleaseStatements() noexcept override;
  // First and Next read the cursor; in insert or edit state they are a DatasetError (Post or
  // Cancel first), as are Append, Edit, Delete, Refresh and FillNulls.
  void First() override;
  void Next() override;

  enum class State { kInactive, kBrowse, kInsert, kEdit };
  State GetState() const { return state_; }

  // A new row, every column NULL, becomes the current row.
  void Append();
  // Puts the current row into edit state.
  void Edit();
  // Insert: one INSERT naming every writable column; unassigned columns go as NULL, so DEFAULT
  // clauses do not apply. Before it is sent (or held), a required field still NULL fails with
  // FieldValueError "Field 'X' must have a value", and a text longer than its column with
  // FieldValueError "Trying to store a string of length %d into a field that can only contain %d"
  // (the field named by FieldName()): the refusals of PostRefusal, which a caller that only asks
  // whether a row would go through reads without posting it. In kPacked mode the row is held, and
  // the Post that fills a block sends the block: its failure is a RefusedRowError, which may name
  // an earlier row. Edit: one UPDATE of every writable column of the current row, by its row key.
  // The posted row stays the current row; the state returns to browse.
  void Post();
  void Cancel();
  // Deletes the current row by its row key; the next row becomes current.
  void Delete();

  // Rows posted in kPacked mode and not yet sent. They are sent, in the order posted, when a block
  // is full; by SendHeldRows; before every commit and commit-retaining of the transaction; before
  // a Query of the transaction executes a statement with ExecSQL; before this table reads, edits,
  // deletes or fills rows (First, Next, Refresh, Locate, Edit, Delete, FillNulls); when the table
  // closes (Close throws the refusal once the table is closed; the destructor drops it); and when
  // the connection closes and the transaction's default action commits. Rows posted before a
  // refused one are pending work then, as a row-at-a-time post leaves them. A rollback drops
  // them. A select through another dataset does not see them before they are sent.
  // When the server refuses one, the rows before it are written, it and the rows after it are
  // dropped, and RefusedRowError names it.
  unsigned HeldRows() const;
  void SendHeldRows() override;
  void DropHeldRows() noexcept override;
  // The columns of the table's primary key, as stored, in key order; empty without one. Only while
  // open.
  const std::vector<std::string>& PrimaryKeyColumns() const;
  // Whether an active trigger of the table fires before each insert, and so may give a NOT NULL
  // column the value a row leaves NULL (the server's NOT NULL check comes after such triggers).
  // Only while open.
  bool TriggerFillsOnInsert() const;
  // Rows inserted since the table was opened, the held ones included.
  long long InsertsPosted() const;
  // How many rows one statement sends in kPacked mode: as many as fit in Firebird 3's limits of
  // 64 KB of statement text and 64 KB of parameters, at most 128 (1 when not even two fit).
  // 1 in the other modes.
  unsigned RowsPerStatement() const;

  // The current row's key: opaque bytes that name the row for Locate while the transaction that
  // read it lasts. DatasetError when there is no current row, or when the row was posted in an
  // insert mode without keys (so are Edit and Delete of such a row).
  std::string RowKey() const;
  // Makes the row with this key the current row, read afresh from the database, as a posted row
  // is current: the cursor stays where it was, so Next, and the row that Delete makes current,
  // continue from the cursor's position. DatasetError when no row has the key.
  void Locate(std::string_view row_key);

  // Updates every row of the table once, in one statement: each listed field that is NULL gets its
  // fill's value, the others keep theirs. With no field listed every row is still written back
  // unchanged. Row triggers fire once per row. Returns the number of rows updated. Read-only fields
  // are skipped. The open cursor does not see the changes until Refresh.
  long long FillNulls(const std::vector<NullFill>& fills);

 private:
  struct Impl;
  void PrepareStatements(const struct TableSchema& schema);
  void PrepareInsert(InsertMode mode);
  void OpenCursor();
  void FetchRow();
  void BindRow(unsigned char* buffer, bool writable);
  unsigned char* CurrentRow() const;
  void CheckBrowse() const;
  void CheckCurrentRow() const;
  bool CurrentRowHasKey() const;  // there must be a current row
  void CheckCurrentRowKey() const;
  std::string table_name_;
  InsertMode insert_mode_ = InsertMode::kReturningKey;
  State state_ = State::kInactive;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db
