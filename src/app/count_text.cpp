#include "app/count_text.h"

#include <QLocale>

QString CountText(long long number) {
  return QLocale(QLocale::English).toString(number);
}

QString RowCountText(long long rows) {
  return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(CountText(rows));
}
