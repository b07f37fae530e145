// The window's modal message boxes. Each is at least as wide as its title needs (FitTitle), so
// that the title bar does not cut it.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

enum class BoxType { kError, kInformation };

// The run's boxes, presented as the window platform presents them: the caption follows the type
// ("Error", "Information"), one "OK" button, which is the default. Returns when the operator has
// closed the box. Window thread only.
void ShowMessageBox(QWidget* owner, BoxType type, const QString& text);

// A value the dataset refused: the application's title as caption, the message, one "&OK".
void ShowPlainBox(QWidget* owner, const QString& text);
