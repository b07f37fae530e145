// The rows one grid shows: the role of a data source between a dataset and its grid.
//
// While a run works, the model holds the newest rows the run handed over, at most `kept_rows`,
// and the newest is the current row. Between runs it shows the dataset the run left open through
// a RowCursor that lives on the data thread: rows are read there as the view scrolls to them
// (canFetchMore/fetchMore), and edits, deletions and new rows are written there; the answers come
// back to the window thread. A read still on its way shows as a last row "loading…"; a row being
// written shows greyed until the database has it. The current row is marked in the vertical
// header, the grid's indicator column; a new row not yet posted is marked "*". Window thread only.
#pragma once

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data_thread.h"
#include "app/row_cursor.h"
#include "app/run_feed.h"

class GridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Errors of reading or changing the dataset other than refused values go to `on_error`, on the
  // window thread, from the event loop; none leaves a call of the view.
  using ErrorSink = std::function<void(std::exception_ptr)>;
  // Opens the cursor, on the data thread; nullptr when the dataset is not open.
  using CursorSource = std::function<std::unique_ptr<RowCursor>()>;
  // Rows read per fetchMore.
  static constexpr int kFetchRows = 100;

  GridModel(std::size_t kept_rows, DataThread& data, ErrorSink on_error, QObject* parent = nullptr);
  ~GridModel() override;

  // While a run works: the rows it handed over. New columns drop every row.
  void Take(RowBatch batch);
  // No columns and no rows, as a closed dataset shows.
  void Clear();

  // Between runs: the dataset from its first row on, through the cursor `open` returns; the
  // first rows are read with it. When `open` gives no cursor, or fails, the model keeps what it
  // shows (a failure goes to `on_error` unless `quiet`).
  void Browse(CursorSource open, bool quiet = false);
  // Lets go of the dataset, keeping the rows shown; answers still on their way are ignored, and a
  // new row not yet posted is dropped. Before a run touches the datasets again.
  void StopBrowsing();
  // The dataset is open for browsing (Browse has been answered).
  bool Browsing() const { return cursor_ != nullptr; }
  // A read is on its way.
  bool Loading() const { return loading_; }
  // Whether removeRows deletes rows of the dataset, and AppendRow adds one.
  bool CanDelete() const { return cursor_ && rows_changeable_; }
  bool CanInsert() const { return cursor_ && rows_changeable_; }

  // Reads every row left, then calls `then` (at once when every row is here already).
  void FetchAll(std::function<void()> then);
  // A new row after the last, every cell empty; only once every row is here. Returns its row.
  int AppendRow();
  bool IsNewRow(int row) const;
  // The cursor has left `row`: a new row is posted when it was changed and dropped when not.
  void LeaveRow(int row);

  const QStringList& Columns() const { return columns_; }
  // What an editor of `column` accepts; no rule while not browsing.
  ColumnRule Rule(int column) const;
  // The row as the operator knows it: its key columns and values ("CODIGO=57"), or "row 12" where
  // the dataset has no key.
  QString RowName(int row) const;
  int CurrentRow() const { return current_.isValid() ? current_.row() : -1; }
  // The row the indicator marks; -1 for none. It stays on its row when rows above it come or go.
  void SetCurrentRow(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A stored row is written at once; a new row keeps the value until the cursor leaves it.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // A new row is dropped; a stored row is deleted from the dataset.
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A run, or the start of browsing, made this row current: the grid follows it.
  void CurrentRowMoved(int row);
  // The dataset refused the value `typed` into `cell`, which shows its stored value again.
  void EditRefused(const QModelIndex& cell, const QString& typed, const QString& message);
  // The dataset refused to insert the new `row`, which stays new with what was typed, or to
  // delete `row`, which is back in its place.
  void RowRefused(int row, const QString& message);
  // The dataset took an edit, a deletion or a new row, pending in its transaction.
  void ChangeWritten();

 private:
  enum class RowState { kStored, kNew, kPosting };
  struct Row {
    QStringList values;
    std::string key;
    RowState state = RowState::kStored;
    bool changed = false;  // a new row that was typed into
  };
  struct Opened;
  struct Fetched {
    std::vector<CursorRow> rows;
    bool at_end = true;
  };

  void Reset(QStringList columns);
  void DropFirstRows(std::size_t count);
  void RequestRows(int count);
  void TakeRows(Fetched fetched);
  void PostNewRow(int row);
  // The row of the stored row `cell` was in, if it is still there.
  int RowOf(const QPersistentModelIndex& cell) const;
  // Hands a failure to the operator: a refused value to `refused`, anything else to on_error_.
  void Report(std::exception_ptr error, const std::function<void(const QString&)>& refused);
  // Whether an answer belongs to the browsing that is going on now.
  bool Current(std::uint64_t session) const { return browsing_ && session == session_; }

  const std::size_t kept_rows_;
  DataThread& data_;
  const ErrorSink on_error_;
  QStringList columns_;
  std::deque<Row> rows_;
  QPersistentModelIndex current_;

  // Between runs.
  bool browsing_ = false;
  std::uint64_t session_ = 0;          // raised when browsing starts and stops
  std::shared_ptr<RowCursor> cursor_;  // set once open; used on the data thread only
  std::vector<bool> editable_;         // per column
  std::vector<ColumnRule> rules_;      // per column
  std::vector<int> key_columns_;
  bool rows_changeable_ = false;  // the cursor deletes and inserts rows
  bool loading_ = false;          // a read is on its way; the last row shows "loading…"
  bool at_end_ = true;
  std::vector<std::function<void()>> after_all_;  // FetchAll continuations
};
