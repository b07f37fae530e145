// A window as wide as its title needs: a title bar cut to "Inform…" says nothing.
#pragma once

#include <QString>
#include <QWidget>

// The least width of a top-level window whose title bar shows `title` whole beside the frame's
// icon and buttons, drawn in the bold title font window managers commonly use.
int TitleBarWidth(const QString& title);

// Widens `window` to TitleBarWidth(its title), before it is shown. A window that sizes itself from
// its grid layout (a QMessageBox) gets a spacer across the layout; any other a minimum width.
void FitTitle(QWidget& window);
