/*
 * Composes both texts by plain string slicing and joining; a file name without a dot is kept
 * whole, and its first character keeps its case.
 */
#include "app/titles.h"

#include <QFileInfo>

QString ApplicationTitle(const QString& executable) {
  const QString name = QFileInfo(executable).fileName().section(QLatin1Char('.'), 0, 0);
  return name.left(1) + name.mid(1).toLower();
}

QString WindowCaption(const conversion::ConnectionSettings& settings) {
  return QString::fromStdString(settings.target_database) + QStringLiteral("  +   ") +
         QString::fromStdString(settings.source_database) + QStringLiteral("    ");
}
