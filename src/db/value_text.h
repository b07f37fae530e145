// Texts of numbers, dates and times as the fields read and write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// General format with at most `digits` significant digits and no trailing zeros: 3550308, 0.1,
// 12.5; scientific from 10^digits up and below 0.00001 (1E20, 1.5E-7). NAN, INF and -INF.
std::string FormatFloat(double value, int digits);
// The exact decimal of value * 10^scale (scale 0 or negative), no trailing zeros: 1250, -2 -> 12.5.
std::string FormatScaled(std::int64_t value, int scale);

// Blanks around, an optional sign, digits with an optional '.' and an optional exponent.
bool ParseFloat(std::u16string_view text, double& value);
// Blanks before, an optional sign, decimal digits within the 64-bit range.
bool ParseInt64(std::u16string_view text, std::int64_t& value);

// Day numbers count from 17 November 1858 (Firebird's ISC_DATE); times are in 1/10000 second
// (ISC_TIME). A serial date-time counts days from 30 December 1899, the fraction being the time of
// day; before that day the fraction still counts forwards (-1.25 is 29 December 1899 06:00).
inline constexpr unsigned kTimeUnitsPerDay = 24u * 3600u * 10000u;
double ToSerial(int day, unsigned time);
// False when the serial lies outside the years 1 to 9999.
bool FromSerial(double serial, int& day, unsigned& time);

std::string FormatDate(int day);        // dd/mm/yyyy
std::string FormatTime(unsigned time);  // hh:nn:ss

// "dd/mm/yyyy", "yyyy-mm-dd", either followed by a blank and "hh:nn[:ss]", or "hh:nn[:ss]" alone
// (on 30 December 1899); blanks around are ignored.
bool ParseDateTime(std::u16string_view text, int& day, unsigned& time);

}  // namespace db
