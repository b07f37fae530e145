// Numbers as the window's texts write them, in the locale's form (i18n::Count, i18n::Decimal).
#pragma once

#include <QString>

// "101,972"; "101.972" in Brazil.
QString CountText(long long number);
// "1 row", "0 rows", "1,234 rows"; "1.234 linhas".
QString RowCountText(long long rows);
// "3.6 s"; "3,6 s".
QString SecondsText(double seconds);
