#include "crash/ui/title_fit.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <algorithm>

namespace {

// What a title bar holds besides its title: the window's icon and the minimise, maximise and
// close buttons, with their margins.
constexpr int kTitleBarFurniture = 140;

}  // namespace

int TitleBarWidth(const QString& title) {
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  return QFontMetrics(title_font).horizontalAdvance(title) + kTitleBarFurniture;
}

void FitTitle(QWidget& window) {
  const int needed = TitleBarWidth(window.windowTitle());
  auto* grid = qobject_cast<QGridLayout*>(window.layout());
  if (grid == nullptr) {
    window.setMinimumWidth(std::max(window.minimumWidth(), needed));
    return;
  }
  grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}
