// Numbers as the window's texts write them.
#pragma once

#include <QString>

// "101,972".
QString CountText(long long number);
// "1 row", "0 rows", "1,234 rows".
QString RowCountText(long long rows);
