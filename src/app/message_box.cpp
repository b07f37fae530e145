#include "app/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <algorithm>

namespace {

// What a title bar holds besides its title: the window's icon and the minimise, maximise and
// close buttons, with their margins.
constexpr int kTitleBarFurniture = 140;

}  // namespace

void FitTitle(QMessageBox& box) {
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);  // window managers commonly draw titles bold
  const int needed =
      QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + kTitleBarFurniture;
  // The box sizes itself from its layout: a spacer across it sets the least width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) {
    box.setMinimumWidth(std::max(box.minimumWidth(), needed));
    return;
  }
  grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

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
