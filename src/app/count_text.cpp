#include "app/count_text.h"

#include "app/translated.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

QString CountText(long long number) {
  return QString::fromStdString(i18n::Count(number));
}

QString RowCountText(long long rows) {
  return Formatted(i18n::TrN("%s row", "%s rows", static_cast<unsigned long long>(rows)),
                   CountText(rows));
}

QString SecondsText(double seconds) {
  return Formatted(i18n::Tr("%s s"), QString::fromStdString(i18n::Decimal(seconds, 1)));
}
