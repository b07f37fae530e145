// Reads a dataset that a run left open, from its first row on and a few rows at a time, for a
// grid between runs. A TableCursor also edits and deletes rows it has handed out, by their row
// keys, and inserts rows. Only on the thread that owns the datasets (DataThread), and only while no
// run works on them.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "db/dataset.h"
#include "db/table.h"

// What an editor of a column accepts before the dataset is asked: texts up to the column's length,
// integers as digits and a sign.
struct ColumnRule {
  int max_length = 0;  // of a text column, in characters of a single-byte code page; 0: no limit
  bool integer = false;
};

struct CursorRow {
  QStringList values;  // a NULL reads as ""
  std::string key;     // the row key of a table's row; empty for a query's
};

class RowCursor {
 public:
  // Moves the dataset to its first row: a query that has gone past it executes its select again,
  // a table reopens its cursor and so sees every row written since.
  explicit RowCursor(db::Dataset& dataset);
  virtual ~RowCursor() = default;
  RowCursor(const RowCursor&) = delete;
  RowCursor& operator=(const RowCursor&) = delete;

  const QStringList& Columns() const { return columns_; }
  // True once every row has been handed out.
  bool AtEnd() const { return exhausted_ && unread_.empty(); }
  // Up to `count` rows after those handed out so far.
  std::vector<CursorRow> Fetch(int count);

  ColumnRule Rule(int column) const;
  // The columns that name a row to the operator (a table's primary key); none for a query.
  virtual std::vector<int> KeyColumns() const { return {}; }

  // Whether Write may change the column, and whether Remove may delete rows and Insert add them
  // (a table takes both, a query neither).
  virtual bool Editable(int /*column*/) const { return false; }
  virtual bool RowsChangeable() const { return false; }
  // Stores `text` in the column of the row with `key` and returns the row as the database now
  // holds it.
  virtual QStringList Write(const std::string& key, int column, const QString& text);
  // Deletes the row with `key`.
  virtual void Remove(const std::string& key);
  // Inserts a row with these values (column, text; the other columns NULL) and returns it as the
  // database holds it, with its key. Only once every row has been handed out.
  virtual CursorRow Insert(const std::vector<std::pair<int, QString>>& values);

 protected:
  // After a deletion the dataset's next unread row is current: it is copied now, to be handed out
  // before the rows after it, since a later Write moves the dataset elsewhere.
  void TakeCurrentAsUnread();
  CursorRow Current() const;

 private:
  virtual std::string CurrentKey() const { return {}; }
  bool ReadNext();

  db::Dataset& dataset_;
  QStringList columns_;
  std::deque<CursorRow> unread_;  // read from the dataset, not handed out yet
  bool started_ = false;          // the first row has been read
  bool exhausted_ = false;        // the dataset has no more rows
};

class TableCursor final : public RowCursor {
 public:
  // Rows the grid inserts are read back by their keys: the table returns them again (a run
  // leaves it appending without keys).
  explicit TableCursor(db::Table& table) : RowCursor(table), table_(table) {
    table.SetInsertMode(db::Table::InsertMode::kReturningKey);
  }

  // Computed columns and those that take no text (BLOB, BOOLEAN, array) are not edited.
  bool Editable(int column) const override;
  bool RowsChangeable() const override { return true; }
  std::vector<int> KeyColumns() const override;
  // A value the dataset refuses (a text that does not convert for the column or that the code page
  // cannot store, a number outside its range, a text longer than its column, a required column
  // left empty) is a DataEditError, as is a change the server refuses for a key already taken, a
  // row another transaction holds or a read-only database (Remove too); other errors are passed on
  // as they are. Either way the table is left as it was.
  QStringList Write(const std::string& key, int column, const QString& text) override;
  void Remove(const std::string& key) override;
  CursorRow Insert(const std::vector<std::pair<int, QString>>& values) override;

 private:
  std::string CurrentKey() const override { return table_.RowKey(); }
  // Assigns and posts the row in insert or edit state; cancels it when that fails.
  void PostValues(const std::vector<std::pair<int, QString>>& values);

  db::Table& table_;
};
