// Reads a dataset that a run left open, from its first row on and a few rows at a time, for a
// grid between runs. A TableCursor also edits and deletes rows it has handed out, by their row
// keys. Window thread only, and only while no run works on the dataset.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <string>
#include <vector>

#include "db/dataset.h"
#include "db/table.h"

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

  // Whether Write may change the column, and whether Remove may delete rows.
  virtual bool Editable(int /*column*/) const { return false; }
  virtual bool Deletable() const { return false; }
  // Stores `text` in the column of the row with `key` and returns the row as the database now
  // holds it.
  virtual QStringList Write(const std::string& key, int column, const QString& text);
  // Deletes the row with `key`.
  virtual void Remove(const std::string& key);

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
  explicit TableCursor(db::Table& table) : RowCursor(table), table_(table) {}

  // Computed columns and those that take no text (BLOB, BOOLEAN, array) are not edited.
  bool Editable(int column) const override;
  bool Deletable() const override { return true; }
  // A text that does not convert for the column, or a number outside its range, is refused with a
  // crash::DataEditError; other errors of the post are passed on as they are. Either way the row
  // stays as it was.
  QStringList Write(const std::string& key, int column, const QString& text) override;
  void Remove(const std::string& key) override;

 private:
  std::string CurrentKey() const override { return table_.RowKey(); }

  db::Table& table_;
};
