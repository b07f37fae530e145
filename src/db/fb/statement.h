// A prepared statement, and the cursor over the rows a select returns.
#pragma once

#include <firebird/Interface.h>

#include "db/fb/client.h"
#include "db/fb/message.h"
#include "db/fb/owner.h"

namespace db::fb {

class Transaction;

// Reads the rows of one execution of a select.
class Cursor {
 public:
  Cursor() = default;  // none
  explicit Cursor(Firebird::IResultSet* cursor) : cursor_(cursor) {}
  // An open cursor is closed quietly.
  ~Cursor() = default;
  Cursor(Cursor&&) noexcept = default;
  Cursor& operator=(Cursor&&) noexcept = default;

  explicit operator bool() const { return static_cast<bool>(cursor_); }
  // Fills `row`, laid out as the output layout the cursor was opened with, with the next row;
  // false after the last row, leaving `row` as it was.
  bool Fetch(unsigned char* row);
  // Ends the cursor; failures are ignored, as nothing can be done about them.
  void Close() noexcept { cursor_.Reset(); }

 private:
  Owner<Firebird::IResultSet> cursor_;
  Status status_;
};

class Statement {
 public:
  Statement() = default;  // none
  // Takes over a statement the attachment prepared, with the layouts of its parameters and of
  // the rows it returns.
  explicit Statement(Firebird::IStatement* statement);
  // Released: the last release frees the statement.
  ~Statement() = default;
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  explicit operator bool() const { return static_cast<bool>(statement_); }
  // True for a select (a statement that returns rows through a cursor).
  bool HasCursor() const { return has_cursor_; }
  const Metadata& Input() const { return input_; }
  const Metadata& Output() const { return output_; }

  // Executes with the parameters in `input`, laid out as Input(); a statement that returns one
  // row (INSERT ... RETURNING) writes it into `output`, laid out as Output().
  void Execute(Transaction& transaction, const unsigned char* input = nullptr,
               unsigned char* output = nullptr);
  // The same with other layouts (a prefix of a row buffer, say); `output_layout` may be null.
  void Execute(Transaction& transaction, const Metadata& input_layout, const unsigned char* input,
               const Metadata* output_layout, unsigned char* output);
  // Rows inserted, updated or deleted by the last execution.
  unsigned long long AffectedRecords();

  // Executes a select with the parameters in `input`; rows arrive laid out as Output().
  Cursor OpenCursor(Transaction& transaction, const unsigned char* input = nullptr);
  // The same with other layouts of the parameters and of the rows.
  Cursor OpenCursor(Transaction& transaction, const Metadata& input_layout,
                    const unsigned char* input, const Metadata& output_layout);

 private:
  Owner<Firebird::IStatement> statement_;
  Status status_;
  Metadata input_;
  Metadata output_;
  bool has_cursor_ = false;
};

}  // namespace db::fb
