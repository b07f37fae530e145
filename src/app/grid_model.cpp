#include "app/grid_model.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>
#include <climits>
#include <utility>

#include "app/count_text.h"
#include "app/data_edit_error.h"
#include "app/translated.h"
#include "i18n/translate.h"

namespace {

// The indicator's marks: the current row, and a new row not yet posted.
const QString kCurrentRowMark = QStringLiteral("\u25B6");
const QString kNewRowMark = QStringLiteral("*");

}  // namespace

// What the data thread hands back when browsing starts.
struct GridModel::Opened {
  std::shared_ptr<RowCursor> cursor;
  QStringList columns;
  std::vector<bool> editable;
  bool rows_changeable = false;
  std::vector<ColumnRule> rules;
  std::vector<int> key_columns;
  Fetched first;
};

GridModel::GridModel(std::size_t kept_rows, DataThread& data, ErrorSink on_error, QObject* parent)
    : QAbstractTableModel(parent),
      kept_rows_(kept_rows),
      data_(data),
      on_error_(std::move(on_error)) {}

GridModel::~GridModel() = default;

void GridModel::Reset(QStringList columns) {
  beginResetModel();
  columns_ = std::move(columns);
  rows_.clear();
  loading_ = false;
  endResetModel();
}

void GridModel::DropFirstRows(std::size_t count) {
  if (count == 0) return;
  beginRemoveRows(QModelIndex(), 0, static_cast<int>(count) - 1);
  rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(count));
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
  if (total > kept_rows_) DropFirstRows(total - kept_rows_);

  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.rows.size()) - 1);
  for (QStringList& values : batch.rows) rows_.push_back({std::move(values), {}});
  endInsertRows();
  SetCurrentRow(static_cast<int>(rows_.size()) - 1);
  emit CurrentRowMoved(CurrentRow());
}

void GridModel::Clear() {
  StopBrowsing();
  Reset({});
}

void GridModel::Browse(CursorSource open, bool quiet) {
  StopBrowsing();
  browsing_ = true;
  const std::uint64_t session = ++session_;
  data_.Ask(
      this,
      [open = std::move(open)] {
        Opened opened;
        opened.cursor = open();
        if (!opened.cursor) return opened;
        opened.columns = opened.cursor->Columns();
        for (int column = 0; column < opened.columns.size(); ++column) {
          opened.editable.push_back(opened.cursor->Editable(column));
          opened.rules.push_back(opened.cursor->Rule(column));
        }
        opened.rows_changeable = opened.cursor->RowsChangeable();
        opened.key_columns = opened.cursor->KeyColumns();
        opened.first.rows = opened.cursor->Fetch(kFetchRows);
        opened.first.at_end = opened.cursor->AtEnd();
        return opened;
      },
      [this, session, quiet](Opened opened, std::exception_ptr error) {
        if (!Current(session)) return;
        if (error || !opened.cursor) {
          browsing_ = false;
          if (error && !quiet) on_error_(error);
          return;
        }
        cursor_ = std::move(opened.cursor);
        editable_ = std::move(opened.editable);
        rows_changeable_ = opened.rows_changeable;
        rules_ = std::move(opened.rules);
        key_columns_ = std::move(opened.key_columns);
        Reset(std::move(opened.columns));
        TakeRows(std::move(opened.first));
        if (rows_.empty()) return;
        SetCurrentRow(0);
        emit CurrentRowMoved(0);
      },
      DataThread::Kind::kSkippable);
}

void GridModel::StopBrowsing() {
  ++session_;
  after_all_.clear();
  if (!browsing_) return;
  // The view asks flags() again and so stops offering to edit.
  beginResetModel();
  browsing_ = false;
  cursor_.reset();
  editable_.clear();
  rows_changeable_ = false;
  loading_ = false;
  std::erase_if(rows_, [](const Row& row) { return row.state != RowState::kStored; });
  endResetModel();
}

void GridModel::RequestRows(int count) {
  if (!cursor_ || loading_ || at_end_) return;
  const int placeholder = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), placeholder, placeholder);
  loading_ = true;
  endInsertRows();
  data_.Ask(
      this,
      [cursor = cursor_, count] {
        return Fetched{cursor->Fetch(count), cursor->AtEnd()};
      },
      [this, session = session_](Fetched fetched, std::exception_ptr error) {
        if (!Current(session)) return;
        const int placeholder_row = static_cast<int>(rows_.size());
        beginRemoveRows(QModelIndex(), placeholder_row, placeholder_row);
        loading_ = false;
        endRemoveRows();
        if (error) {
          // Reading stops here; the rows read so far stay.
          at_end_ = true;
          after_all_.clear();
          on_error_(error);
          return;
        }
        TakeRows(std::move(fetched));
      },
      DataThread::Kind::kSkippable);
}

void GridModel::TakeRows(Fetched fetched) {
  at_end_ = fetched.at_end;
  if (!fetched.rows.empty()) {
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(fetched.rows.size()) - 1);
    for (CursorRow& fetched_row : fetched.rows) {
      rows_.push_back({std::move(fetched_row.values), std::move(fetched_row.key)});
    }
    endInsertRows();
  }
  if (at_end_) {
    for (const auto& then : std::exchange(after_all_, {})) then();
  } else if (!after_all_.empty()) {
    RequestRows(INT_MAX);
  }
}

void GridModel::FetchAll(std::function<void()> then) {
  if (!cursor_ || (at_end_ && !loading_)) {
    then();
    return;
  }
  after_all_.push_back(std::move(then));
  RequestRows(INT_MAX);  // when a read is on its way, TakeRows asks again after it
}

int GridModel::AppendRow() {
  if (!CanInsert() || !at_end_ || loading_) return -1;
  const int row = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), row, row);
  Row added;
  added.state = RowState::kNew;
  for (int column = 0; column < columns_.size(); ++column) added.values.append(QString());
  rows_.push_back(std::move(added));
  endInsertRows();
  return row;
}

bool GridModel::IsNewRow(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].state == RowState::kNew;
}

void GridModel::LeaveRow(int row) {
  if (!IsNewRow(row)) return;
  if (rows_[row].changed) {
    PostNewRow(row);
  } else {
    removeRow(row);
  }
}

void GridModel::PostNewRow(int row) {
  Row& posted = rows_[row];
  posted.state = RowState::kPosting;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  std::vector<std::pair<int, QString>> values;
  for (int column = 0; column < posted.values.size(); ++column) {
    if (!posted.values[column].isEmpty()) values.emplace_back(column, posted.values[column]);
  }
  data_.Ask(
      this, [cursor = cursor_, values] { return cursor->Insert(values); },
      [this, session = session_, cell = QPersistentModelIndex(index(row, 0))](
          CursorRow stored, std::exception_ptr error) {
        const int at = RowOf(cell);
        if (!Current(session) || at < 0) return;
        Row& inserted = rows_[at];
        if (error) {
          inserted.state = RowState::kNew;
          emit dataChanged(index(at, 0), index(at, columnCount() - 1));
          emit headerDataChanged(Qt::Vertical, at, at);
          Report(error, [&](const QString& message) { emit RowRefused(at, message); });
          return;
        }
        inserted = {std::move(stored.values), std::move(stored.key), RowState::kStored};
        emit dataChanged(index(at, 0), index(at, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, at, at);
        emit ChangeWritten();
      });
}

int GridModel::RowOf(const QPersistentModelIndex& cell) const {
  if (!cell.isValid() || cell.row() >= static_cast<int>(rows_.size())) return -1;
  return cell.row();
}

void GridModel::Report(std::exception_ptr error,
                       const std::function<void(const QString&)>& refused) {
  try {
    std::rethrow_exception(error);
  } catch (const DataEditError& refusal) {
    refused(QString::fromUtf8(refusal.what()));
  } catch (...) {
    on_error_(error);
  }
}

void GridModel::SetCurrentRow(int row) {
  if (row == CurrentRow()) return;
  const int previous = CurrentRow();
  current_ =
      row >= 0 && row < rowCount() ? QPersistentModelIndex(index(row, 0)) : QPersistentModelIndex();
  for (const int section : {previous, CurrentRow()}) {
    if (section >= 0) emit headerDataChanged(Qt::Vertical, section, section);
  }
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size()) + (loading_ ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool placeholder = index.row() >= static_cast<int>(rows_.size());
  const bool greyed = placeholder || rows_[index.row()].state == RowState::kPosting;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      // The first cell of the row that stands for a read on its way.
      if (placeholder) return index.column() == 0 ? Translated(i18n::Tr("loading…")) : QString();
      const QStringList& values = rows_[index.row()].values;
      return index.column() < values.size() ? values[index.column()] : QString();
    }
    case Qt::ForegroundRole:
      if (greyed) return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
      return {};
    default:
      return {};
  }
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
      if (section == CurrentRow()) return kCurrentRowMark;
      return IsNewRow(section) ? kNewRowMark : QString();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return QAbstractTableModel::flags(index);
  if (index.row() >= static_cast<int>(rows_.size())) return Qt::NoItemFlags;  // loading
  Qt::ItemFlags item_flags = QAbstractTableModel::flags(index);
  if (cursor_ && rows_[index.row()].state != RowState::kPosting &&
      index.column() < static_cast<int>(editable_.size()) && editable_[index.column()]) {
    item_flags |= Qt::ItemIsEditable;
  }
  return item_flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  Row& row = rows_[index.row()];
  const QString text = value.toString();
  const QString before = row.values[index.column()];
  if (text == before) return false;  // nothing changed: nothing is posted
  row.values[index.column()] = text;
  emit dataChanged(index, index);
  if (row.state == RowState::kNew) {
    row.changed = true;
    return true;
  }
  data_.Ask(
      this,
      [cursor = cursor_, key = row.key, column = index.column(), text] {
        return cursor->Write(key, column, text);
      },
      [this, session = session_, cell = QPersistentModelIndex(index), text, before](
          QStringList stored, std::exception_ptr error) {
        const int at = RowOf(cell);
        if (!Current(session) || at < 0) return;
        if (error) {
          rows_[at].values[cell.column()] = before;
          emit dataChanged(cell, cell);
          // TRANSLATORS: a row, the column of the refused edit, and the platform's message,
          // "CODIGO=57, NOME: Trying to store a string of length 12 into a field that …".
          const char* pattern = i18n::Tr("%1$s, %2$s: %3$s");
          const QString where = RowName(at);
          const QString column = columns_[cell.column()];
          Report(error, [&](const QString& message) {
            emit EditRefused(cell, text, Formatted(pattern, where, column, message));
          });
          return;
        }
        rows_[at].values = std::move(stored);
        emit ChangeWritten();
        emit dataChanged(this->index(at, 0), this->index(at, columnCount() - 1));
      });
  return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 1 || row + count > static_cast<int>(rows_.size())) {
    return false;
  }
  for (int at = row; at < row + count; ++at) {
    const RowState state = rows_[at].state;
    if (state == RowState::kPosting || (state == RowState::kStored && !CanDelete())) return false;
  }
  for (int removed = 0; removed < count; ++removed) {
    Row gone = std::move(rows_[row]);
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    if (gone.state == RowState::kNew) continue;
    // Gone from the grid at once; put back where it was if the database refuses.
    std::string key = gone.key;
    data_.Ask(
        this,
        [cursor = cursor_, key = std::move(key)] {
          cursor->Remove(key);
          return true;
        },
        [this, session = session_, gone = std::move(gone), row](bool, std::exception_ptr error) {
          if (!Current(session)) return;
          if (!error) {
            emit ChangeWritten();
            return;
          }
          const int at = std::min(row, static_cast<int>(rows_.size()));
          beginInsertRows(QModelIndex(), at, at);
          rows_.insert(rows_.begin() + at, gone);
          endInsertRows();
          const QString where = RowName(at);
          Report(error, [&](const QString& message) {
            // TRANSLATORS: a row and the platform's message why it cannot be deleted.
            emit RowRefused(at, Formatted(i18n::Tr("%1$s: %2$s"), where, message));
          });
        });
  }
  return true;
}

ColumnRule GridModel::Rule(int column) const {
  if (column < 0 || column >= static_cast<int>(rules_.size())) return {};
  return rules_[column];
}

QString GridModel::RowName(int row) const {
  QStringList key;
  for (const int column : key_columns_) {
    if (column < columns_.size() && column < rows_[row].values.size()) {
      key.append(columns_[column] + QLatin1Char('=') + rows_[row].values[column]);
    }
  }
  return key.isEmpty() ? Formatted(i18n::Tr("row %s"), CountText(row + 1))
                       : key.join(QStringLiteral(", "));
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && cursor_ && !at_end_ && !loading_;
}

void GridModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) RequestRows(kFetchRows);
}
