// Numbers as a person reads them in the locale: "28.600" and "3,6" in Brazil, "28,600" and "3.6"
// in English and wherever the locale says nothing (C). Never for what a program reads: CSV
// numbers, SQL, exit statuses and machine-readable lines use plain digits.
#pragma once

#include <string>

namespace i18n {

// A whole number with the locale's digit grouping: "28.600".
std::string Count(long long number);
// `value` rounded to `places` decimals with the locale's decimal mark and grouping: "3,6".
std::string Decimal(double value, int places);

}  // namespace i18n
