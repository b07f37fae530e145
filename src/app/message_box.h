// The program's modal message boxes, presented as the window platform presents them: the caption
// follows the type ("Error", "Information"), one "OK" button, which is the default.
#pragma once

#include <QString>
#include <QWidget>

enum class BoxType { kError, kInformation };

// Returns when the operator has closed the box. Window thread only.
void ShowMessageBox(QWidget* owner, BoxType type, const QString& text);
