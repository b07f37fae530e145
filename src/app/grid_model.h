// The rows one grid shows: the role of a data source between a dataset and its grid.
//
// While a run works, the model holds the newest rows the run handed over, at most `kept_rows`,
// and the newest is the current row. Between runs it shows the dataset the run left open through
// a RowCursor, reading rows as the view scrolls to them (canFetchMore/fetchMore) and keeping the
// texts of those it has read; edits and deletions go through the cursor. The current row is
// marked in the vertical header, the grid's indicator column. Window thread only.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/row_cursor.h"
#include "app/run_feed.h"

class GridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Errors of reading or changing the dataset go to `on_error`; none leaves a call of the view.
  using ErrorSink = std::function<void(std::exception_ptr)>;
  // Rows read per fetchMore.
  static constexpr int kFetchRows = 100;

  GridModel(std::size_t kept_rows, ErrorSink on_error, QObject* parent = nullptr);
  ~GridModel() override;

  // While a run works: the rows it handed over. New columns drop every row.
  void Take(RowBatch batch);
  // Between runs: the cursor's dataset from its first row on; the first rows are read at once.
  void Browse(std::unique_ptr<RowCursor> cursor);
  // Lets go of the dataset, keeping the rows shown. Before a run touches the datasets again.
  void StopBrowsing();
  bool Browsing() const { return cursor_ != nullptr; }
  // Whether removeRows deletes rows of the dataset.
  bool CanDelete() const { return cursor_ && cursor_->Deletable(); }

  const QStringList& Columns() const { return columns_; }
  int CurrentRow() const { return current_row_; }
  // The row the indicator marks; -1 for none.
  void SetCurrentRow(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A run, or the start of browsing, made this row current: the grid follows it.
  void CurrentRowMoved(int row);

 private:
  struct Row {
    QStringList values;
    std::string key;
  };
  void Reset(QStringList columns);
  void DropFirstRows(std::size_t count);

  const std::size_t kept_rows_;
  const ErrorSink on_error_;
  QStringList columns_;
  std::deque<Row> rows_;
  int current_row_ = -1;
  std::unique_ptr<RowCursor> cursor_;
};
