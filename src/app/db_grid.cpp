#include "app/db_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/message_box.h"
#include "app/translated.h"
#include "crash/ui/title_fit.h"
#include "i18n/translate.h"

namespace {

bool IsCtrlTab(const QKeyEvent* event, bool* forward) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  if (event->key() == Qt::Key_Backtab ||
      (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))) {
    *forward = false;
    return true;
  }
  *forward = true;
  return event->key() == Qt::Key_Tab;
}

}  // namespace

// The cells' editor: a line edit that can start with a text the operator typed earlier, and that
// passes Ctrl+Tab and Ctrl+Shift+Tab on to the grid instead of moving to the next cell.
class CellDelegate final : public QStyledItemDelegate {
 public:
  CellDelegate(DbGrid* grid, std::function<void(bool forward)> leave_grid)
      : QStyledItemDelegate(grid), leave_grid_(std::move(leave_grid)) {}

  // The next editor opened on `cell` shows `text` instead of the cell's value.
  void StartWith(const QModelIndex& cell, const QString& text) {
    start_cell_ = cell;
    start_text_ = text;
  }

  // A text column's editor takes no more than the column's length, an integer column's only
  // digits and a sign: the rest would only be refused after Enter.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const auto* model = qobject_cast<const GridModel*>(index.model());
    if (line == nullptr || model == nullptr) return editor;
    const ColumnRule rule = model->Rule(index.column());
    if (rule.max_length > 0) line->setMaxLength(rule.max_length);
    if (rule.integer) {
      line->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*")), line));
    }
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line != nullptr && start_cell_.isValid() && start_cell_ == index) {
      line->setText(start_text_);
      start_cell_ = QPersistentModelIndex();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    bool forward = true;
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && event->type() == QEvent::KeyPress &&
        IsCtrlTab(static_cast<QKeyEvent*>(event), &forward)) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      leave_grid_(forward);
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  std::function<void(bool forward)> leave_grid_;
  mutable QPersistentModelIndex start_cell_;
  QString start_text_;
};

DbGrid::DbGrid(GridModel* model, QWidget* parent)
    : QTableView(parent),
      model_(model),
      delegate_(new CellDelegate(this, [this](bool forward) { LeaveGrid(forward); })) {
  setModel(model_);
  setItemDelegate(delegate_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  setShowGrid(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Rows as high as the text needs, and a narrow indicator column.
  const QFontMetrics metrics = fontMetrics();
  QHeaderView* indicator = verticalHeader();
  indicator->setSectionResizeMode(QHeaderView::Fixed);
  indicator->setMinimumSectionSize(metrics.height() + 4);
  indicator->setDefaultSectionSize(metrics.height() + 4);
  indicator->setFixedWidth(std::max(12, metrics.horizontalAdvance(QChar(0x25B6)) + 6));
  connect(model_, &GridModel::CurrentRowMoved, this, &DbGrid::FollowRow);
  connect(model_, &GridModel::EditRefused, this, &DbGrid::ShowRefusedEdit);
  connect(model_, &GridModel::RowRefused, this, &DbGrid::ShowRefusedRow);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { fit_columns_ = true; });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (fit_columns_) FitColumns();
  });
}

void DbGrid::SetBusy(bool busy) {
  if (busy) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

void DbGrid::FitColumns() {
  // Wide enough for the title and the rows in view, within reason; the operator resizes the rest.
  constexpr int kWidestFit = 250;
  fit_columns_ = false;
  resizeColumnsToContents();
  for (int column = 0; column < model_->columnCount(); ++column) {
    if (columnWidth(column) > kWidestFit) setColumnWidth(column, kWidestFit);
  }
}

int DbGrid::CurrentColumn() const {
  return std::max(0, currentIndex().column());
}

void DbGrid::FollowRow(int row) {
  const QModelIndex cell = model_->index(row, CurrentColumn());
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
  scrollTo(cell);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  model_->SetCurrentRow(current.isValid() ? current.row() : -1);
  if (previous.isValid() && previous.row() != current.row() && model_->IsNewRow(previous.row())) {
    // Not inside the view's own change of the current cell.
    QMetaObject::invokeMethod(
        this,
        [this, left = QPersistentModelIndex(previous)] {
          if (left.isValid() && left.row() != currentIndex().row()) model_->LeaveRow(left.row());
        },
        Qt::QueuedConnection);
  }
}

void DbGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  // The focus went to another control of the window, not to a cell editor or another window.
  QWidget* now = QApplication::focusWidget();
  const int row = currentIndex().row();
  if (now != nullptr && !isAncestorOf(now) && now->window() == window() && model_->IsNewRow(row)) {
    model_->LeaveRow(row);
  }
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
  const int row = currentIndex().row();
  bool forward = true;
  if (IsCtrlTab(event, &forward)) {
    LeaveGrid(forward);
  } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
    DeleteCurrentRow();
  } else if (event->key() == Qt::Key_End && event->modifiers() == Qt::ControlModifier) {
    GoToLastRow();
  } else if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    AppendRow();
  } else if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && row >= 0 &&
             row == model_->rowCount() - 1 && !model_->IsNewRow(row) && model_->CanInsert() &&
             !model_->canFetchMore(QModelIndex())) {
    AppendRow();
  } else {
    QTableView::keyPressEvent(event);
  }
}

void DbGrid::LeaveGrid(bool forward) {
  // Past the view's own use of Tab, which moves between cells.
  QAbstractScrollArea::focusNextPrevChild(forward);
}

void DbGrid::GoToLastRow() {
  model_->FetchAll([this] {
    const int last = model_->rowCount() - 1;
    if (last < 0) return;
    setCurrentIndex(model_->index(last, CurrentColumn()));
    scrollTo(currentIndex());
  });
}

void DbGrid::AppendRow() {
  if (!model_->CanInsert()) return;
  model_->FetchAll([this] {
    const int row = model_->AppendRow();
    if (row < 0) return;
    setCurrentIndex(model_->index(row, CurrentColumn()));
    scrollTo(currentIndex());
  });
}

void DbGrid::DeleteCurrentRow() {
  const int row = currentIndex().row();
  if (row < 0 || !(model_->CanDelete() || model_->IsNewRow(row))) return;
  QMessageBox confirm(QMessageBox::Question, Translated(i18n::Tr("Confirm")),
                      Translated(i18n::Tr("Delete record?")), QMessageBox::Ok | QMessageBox::Cancel,
                      this);
  confirm.setDefaultButton(QMessageBox::Ok);
  FitTitle(confirm);
  if (confirm.exec() == QMessageBox::Ok) model_->removeRow(row);
}

void DbGrid::ShowRefusedEdit(const QModelIndex& cell, const QString& typed,
                             const QString& message) {
  const QPersistentModelIndex refused(cell);
  ShowPlainBox(this, message);
  if (!refused.isValid()) return;
  // The editor again, with what was typed, to be corrected.
  setCurrentIndex(refused);
  delegate_->StartWith(refused, typed);
  edit(refused);
}

void DbGrid::ShowRefusedRow(int row, const QString& message) {
  const QPersistentModelIndex refused(model_->index(row, CurrentColumn()));
  ShowPlainBox(this, message);
  if (refused.isValid()) setCurrentIndex(refused);
}
