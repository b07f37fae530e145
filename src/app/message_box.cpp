#include "app/message_box.h"

#include <QApplication>

#include "crash/ui/title_fit.h"

void ShowMessageBox(QWidget* owner, BoxType type, const QString& text) {
  const bool error = type == BoxType::kError;
  // A label breaks lines at LF and would show the CR of a CR LF.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                  error ? QStringLiteral("Error") : QStringLiteral("Information"), shown,
                  QMessageBox::Ok, owner);
  box.setDefaultButton(QMessageBox::Ok);
  FitTitle(box);
  box.exec();
}

void ShowPlainBox(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::NoButton, owner);
  box.setDefaultButton(box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole));
  FitTitle(box);
  box.exec();
}
