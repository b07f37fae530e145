// A small window that says what is going on while the program works for the operator: "Please
// wait a moment..." while a bug report is assembled, "Sending bug report..." while it is mailed.
// Application modal, so that nothing else is clicked meanwhile.
#pragma once

#include <QDialog>
#include <QString>

namespace crash {

class StatusWindow : public QDialog {
  Q_OBJECT

 public:
  StatusWindow(const QString& title, const QString& text);

  // Shows the window in front and paints it before returning.
  void ShowNow();

 protected:
  void reject() override {}  // Esc and the close button cannot end what it waits for
};

}  // namespace crash
