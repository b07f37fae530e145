/*
 * Ties a table view's current cell to the model's current row in both directions. When the model
 * moves its row, FollowRow moves the view's current cell; when the operator moves, currentChanged
 * reports the row back, and the model ignores a row it already has, which ends the loop. Column
 * fitting waits from a model reset to the next insertion, since only then are there rows to
 * measure.
 */
#include "app/db_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <algorithm>

DbGrid::DbGrid(GridModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(model_);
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
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { fit_columns_ = true; });
  // Later insertions find the flag cleared, so widths the operator has set survive until the next
  // reset.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (fit_columns_) FitColumns();
  });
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

void DbGrid::FollowRow(int row) {
  // With no current cell the column is -1, which becomes 0; otherwise the operator's column is
  // kept.
  const QModelIndex cell = model_->index(row, std::max(0, currentIndex().column()));
  selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
  scrollTo(cell);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  model_->SetCurrentRow(current.isValid() ? current.row() : -1);
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
    DeleteCurrentRow();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DbGrid::DeleteCurrentRow() {
  const int row = currentIndex().row();
  if (!model_->CanDelete() || row < 0) return;
  QMessageBox confirm(QMessageBox::Question, QStringLiteral("Confirm"),
                      QStringLiteral("Delete record?"), QMessageBox::Ok | QMessageBox::Cancel,
                      this);
  confirm.setDefaultButton(QMessageBox::Ok);
  // A deletion that throws is reported by removeRows through the error sink, so the result is
  // dropped here.
  if (confirm.exec() == QMessageBox::Ok) model_->removeRow(row);
}
