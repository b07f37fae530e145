// A data grid over a GridModel: column titles, an indicator column marking the current row,
// columns the operator can resize, grid lines, Tab from cell to cell, editing in place where the
// model allows it, and Ctrl+Delete deleting the current row after a confirmation. It follows the
// rows a run makes current, and fits its columns to the first rows of each new field list.
#pragma once

#include <QTableView>

#include "app/grid_model.h"

class DbGrid final : public QTableView {
 public:
  // Takes the parent's font, which sets the row height.
  DbGrid(GridModel* model, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void FollowRow(int row);
  void FitColumns();
  void DeleteCurrentRow();

  GridModel* model_;
  bool fit_columns_ = false;  // the field list changed and no rows have come since
};
