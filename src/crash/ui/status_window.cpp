#include "crash/ui/status_window.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "crash/ui/title_fit.h"

namespace crash {

StatusWindow::StatusWindow(const QString& title, const QString& text)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint) {
  setWindowTitle(title);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text, this));
  layout->setContentsMargins(24, 16, 24, 16);
  FitTitle(*this);
}

void StatusWindow::ShowNow() {
  show();
  raise();
  activateWindow();
  QApplication::processEvents();
}

}  // namespace crash
