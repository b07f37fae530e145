/*
 * Feeds a table view from one deque of rows filled in two ways: Take appends batches pushed by a
 * run and trims the oldest, while Browse installs a cursor that fetchMore pulls from on demand.
 * The cursor also decides what may be changed: without one, nothing is editable, deletable or
 * fetchable. StopBrowsing must come before Take, whose rows carry no key to edit or delete by.
 * Exceptions from fetching, writing and removing end in on_error_, and rows_ changes only after
 * the cursor call has succeeded.
 */
#include "app/grid_model.h"

#include <algorithm>
#include <utility>

namespace {

// The indicator's mark of the current row.
const QString kCurrentRowMark = QStringLiteral("\u25B6");

}  // namespace

GridModel::GridModel(std::size_t kept_rows, ErrorSink on_error, QObject* parent)
    : QAbstractTableModel(parent), kept_rows_(kept_rows), on_error_(std::move(on_error)) {}

GridModel::~GridModel() = default;

void GridModel::Reset(QStringList columns) {
  beginResetModel();
  columns_ = std::move(columns);
  rows_.clear();
  current_row_ = -1;
  endResetModel();
}

void GridModel::DropFirstRows(std::size_t count) {
  if (count == 0) return;
  beginRemoveRows(QModelIndex(), 0, static_cast<int>(count) - 1);
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
  // Keeps the mark on the same row as it shifts up: row 5 becomes 2 when 3 rows go, and -1 when it
  // is itself dropped.
  current_row_ = std::max(-1, current_row_ - static_cast<int>(count));
  endRemoveRows();
}

void GridModel::Take(RowBatch batch) {
  if (batch.columns) {
    Reset(std::move(*batch.columns));
  } else if (!batch.continues) {
    DropFirstRows(rows_.size());
  }
  if (batch.rows.empty()) return;
  while (batch.rows.size() > kept_rows_) batch.rows.pop_front();
  const std::size_t total = rows_.size() + batch.rows.size();
  // With 100 kept, 90 held and 30 arriving, 20 old rows go and the new ones take 70 to 99. The
  // trimmed batch is never above the limit, so the count cannot exceed the rows held.
  if (total > kept_rows_) DropFirstRows(total - kept_rows_);

  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.rows.size()) - 1);
  for (QStringList& values : batch.rows) rows_.push_back({std::move(values), {}});
  endInsertRows();
  SetCurrentRow(static_cast<int>(rows_.size()) - 1);
  emit CurrentRowMoved(current_row_);
}

void GridModel::Browse(std::unique_ptr<RowCursor> cursor) {
  QStringList columns = cursor->Columns();
  // The cursor is in place before the reset, so that a view asking flags() afterwards gets its
  // answers from the new dataset.
  cursor_ = std::move(cursor);
  Reset(std::move(columns));
  fetchMore(QModelIndex());
  if (rows_.empty()) return;
  SetCurrentRow(0);
  emit CurrentRowMoved(0);
}

void GridModel::StopBrowsing() {
  if (!cursor_) return;
  // The view asks flags() again and so stops offering to edit.
  beginResetModel();
  cursor_.reset();
  endResetModel();
}

void GridModel::SetCurrentRow(int row) {
  if (row == current_row_) return;
  const int previous = current_row_;
  current_row_ = row;
  // Both the old and the new mark need repainting; -1 and a row already removed have no section to
  // repaint.
  for (const int section : {previous, row}) {
    if (section >= 0 && section < rowCount())
      emit headerDataChanged(Qt::Vertical, section, section);
  }
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const QStringList& values = rows_[index.row()].values;
  return index.column() < values.size() ? values[index.column()] : QString();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole && section >= 0 && section < columns_.size()) {
      return columns_[section];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (role) {
    case Qt::DisplayRole:
      return section == current_row_ ? kCurrentRowMark : QString();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags item_flags = QAbstractTableModel::flags(index);
  if (index.isValid() && cursor_ && cursor_->Editable(index.column())) {
    item_flags |= Qt::ItemIsEditable;
  }
  return item_flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  Row& row = rows_[index.row()];
  const QString text = value.toString();
  if (text == row.values[index.column()]) return false;  // nothing changed: nothing is posted
  try {
    row.values = cursor_->Write(row.key, index.column(), text);
  } catch (...) {
    on_error_(std::current_exception());
    return false;
  }
  // The whole row is announced, since Write returns it as stored and other columns may have
  // changed too.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || !CanDelete() || row < 0 || count < 1 || row + count > rowCount()) {
    return false;
  }
  // Rows below move up after each removal, so the same index serves every time. If one fails,
  // those before it stay deleted in both the dataset and the model.
  for (int removed = 0; removed < count; ++removed) {
    try {
      cursor_->Remove(rows_[row].key);
    } catch (...) {
      on_error_(std::current_exception());
      return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  if (current_row_ >= rowCount()) SetCurrentRow(rowCount() - 1);
  return true;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && cursor_ && !cursor_->AtEnd();
}

void GridModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::vector<CursorRow> fetched;
  try {
    fetched = cursor_->Fetch(kFetchRows);
  } catch (...) {
    // Dropping the cursor first makes canFetchMore false before on_error_ runs, and ends editing
    // and deletion as well.
    cursor_.reset();  // reading stops here; the rows read so far stay
    on_error_(std::current_exception());
    return;
  }
  // The end shows only on reading past it: a dataset of exactly 100 rows gives 100, then none.
  // Announcing an insertion of no rows would be an invalid range.
  if (fetched.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(fetched.size()) - 1);
  for (CursorRow& fetched_row : fetched) {
    rows_.push_back({std::move(fetched_row.values), std::move(fetched_row.key)});
  }
  endInsertRows();
}
