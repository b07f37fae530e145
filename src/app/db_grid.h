// A data grid over a GridModel: column titles, an indicator column marking the current row,
// columns the operator can resize, grid lines, editing in place where the model allows it.
//
// Keys: Tab and Shift+Tab move from cell to cell; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for
// the next or previous control; Ctrl+End goes to the dataset's last row, reading the rows still
// unread; Ctrl+Delete deletes the current row after a confirmation; Insert, and Down on the last
// row, append a new row, which is posted when the cursor leaves it changed and dropped when it is
// left unchanged (also when the focus goes to another control).
//
// A value the dataset refuses is shown in a plain message box, and the cell's editor opens again
// with what was typed. The grid follows the rows a run makes current, and fits its columns to the
// first rows of each new field list.
#pragma once

#include <QTableView>

#include "app/grid_model.h"

class CellDelegate;

class DbGrid final : public QTableView {
 public:
  // Takes the parent's font, which sets the row height.
  DbGrid(GridModel* model, QWidget* parent);

  // While a run works the pointer over the grid shows that the program is busy.
  void SetBusy(bool busy);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void FollowRow(int row);
  void FitColumns();
  void DeleteCurrentRow();
  void GoToLastRow();
  void AppendRow();
  void LeaveGrid(bool forward);
  void ShowRefusedEdit(const QModelIndex& cell, const QString& typed, const QString& message);
  void ShowRefusedRow(int row, const QString& message);
  int CurrentColumn() const;

  GridModel* model_;
  CellDelegate* delegate_;
  bool fit_columns_ = false;  // the field list changed and no rows have come since
};
