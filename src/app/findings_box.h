// The box the window shows when the check before a run has found rows that cannot be converted:
// how many, each finding in a table, where the findings report is, and the operator's choice
// between converting the other rows and ending the run. Bad data is the operator's to mend, not a
// program error, so this is a box of its own and not the crash reporter's.
#pragma once

#include <QDialog>
#include <QString>

#include "conversion/findings.h"
#include "conversion/progress.h"

class QPushButton;
class QTableView;

class FindingsBox final : public QDialog {
  Q_OBJECT

 public:
  // `report` is the path of the run's findings report; "" when the run writes none.
  FindingsBox(conversion::CheckResult result, const QString& report, QWidget* parent);

  // The operator's choice once the box has closed: "Convert without these rows" converts the
  // others; "Cancel" (the default button), Escape and closing the box end the run.
  conversion::RunObserver::CheckDecision Decision() const;

  // "1 row cannot be converted", "1,234 rows cannot be converted".
  static QString Headline(long long rows);

  // The parts a test looks at.
  QTableView* Rows() const { return rows_; }
  QPushButton* ConvertButton() const { return convert_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QTableView* rows_ = nullptr;
  QPushButton* convert_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
