#include "db/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {
namespace {

// Days from 17 November 1858 of a civil date (proleptic Gregorian), and back.
constexpr int kEpochShift = 678881;  // days from 1 March of year 0 to 17 November 1858

int DayOf(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - kEpochShift;
}

void CivilOf(int day_number, int& year, int& month, int& day) {
  const int z = day_number + kEpochShift;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int day_of_era = z - era * 146097;
  const int year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int mp = (5 * day_of_year + 2) / 153;
  day = day_of_year - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = year_of_era + era * 400 + (month <= 2);
}

constexpr int kSerialZero = 15018;  // 30 December 1899 as a day number
const int kFirstDay = DayOf(1, 1, 1);
const int kLastDay = DayOf(9999, 12, 31);

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}

// Reads the text left to right.
class Scanner {
 public:
  explicit Scanner(std::u16string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  char16_t Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : u'\0';
  }
  bool Take(char16_t unit) {
    if (Peek() != unit) return false;
    ++pos_;
    return true;
  }
  std::size_t DigitsAhead() const {
    std::size_t count = 0;
    while (IsDigit(Peek(count))) ++count;
    return count;
  }
  std::size_t SkipDigits() {
    const std::size_t count = DigitsAhead();
    pos_ += count;
    return count;
  }
  // A number of min_digits to max_digits digits.
  bool Number(std::size_t min_digits, std::size_t max_digits, int& value) {
    const std::size_t count = DigitsAhead();
    if (count < min_digits || count > max_digits) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (text_[pos_++] - u'0');
    return true;
  }

 private:
  std::u16string_view text_;
  std::size_t pos_ = 0;
};

bool ValidDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

bool ParseTime(Scanner& scanner, unsigned& time) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!scanner.Number(1, 2, hour) || !scanner.Take(u':') || !scanner.Number(2, 2, minute)) {
    return false;
  }
  if (scanner.Take(u':') && !scanner.Number(2, 2, second)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  time = static_cast<unsigned>((hour * 3600 + minute * 60 + second)) * 10000u;
  return scanner.AtEnd();
}

// Digits of the text as ASCII, for from_chars; false when a unit is not ASCII.
bool ToAscii(std::u16string_view text, std::string& ascii) {
  ascii.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0x7F) return false;
    ascii[i] = static_cast<char>(text[i]);
  }
  return true;
}

}  // namespace

std::string FormatFloat(double value, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  // to_chars, unlike printf, never follows the locale's decimal mark: under a Brazilian LC_NUMERIC
  // printf would write "1,5e+00" and the text written to the target would be garbled.
  char scientific[48];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific - 1, value,
                                     std::chars_format::scientific, digits - 1);
  *written.ptr = '\0';
  // "-d.ddde+XX": the significant digits and the decimal exponent.
  const char* cursor = scientific;
  std::string sign;
  if (*cursor == '-') {
    sign = "-";
    ++cursor;
  }
  std::string mantissa;
  for (; *cursor != 'e'; ++cursor) {
    if (*cursor != '.') mantissa += *cursor;
  }
  const int exponent = std::atoi(cursor + 1);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  if (exponent >= digits || exponent < -5) {
    std::string text = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1) text += "." + mantissa.substr(1);
    return text + "E" + std::to_string(exponent);
  }
  if (exponent < 0) return sign + "0." + std::string(-exponent - 1, '0') + mantissa;
  const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (mantissa.size() <= integer_digits) {
    return sign + mantissa + std::string(integer_digits - mantissa.size(), '0');
  }
  return sign + mantissa.substr(0, integer_digits) + "." + mantissa.substr(integer_digits);
}

std::string FormatScaled(std::int64_t value, int scale) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const std::size_t places = static_cast<std::size_t>(-scale);
  if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
  std::string fraction = digits.substr(digits.size() - places);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = (negative ? "-" : "") + digits.substr(0, digits.size() - places);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

bool ParseFloat(std::u16string_view text, double& value) {
  text = TrimBlanks(text);
  const bool plus = !text.empty() && text.front() == u'+';
  if (plus) text.remove_prefix(1);
  // The shape is checked here; from_chars would also accept "inf", "nan" and hexadecimal forms.
  Scanner scanner(text);
  if (!plus) scanner.Take(u'-');
  const std::size_t integer_digits = scanner.SkipDigits();
  std::size_t fraction_digits = 0;
  if (scanner.Take(u'.')) fraction_digits = scanner.SkipDigits();
  if (integer_digits + fraction_digits == 0) return false;
  if (scanner.Take(u'e') || scanner.Take(u'E')) {
    if (!scanner.Take(u'+')) scanner.Take(u'-');
    if (scanner.SkipDigits() == 0) return false;
  }
  std::string ascii;
  if (!scanner.AtEnd() || !ToAscii(text, ascii)) return false;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return result.ec == std::errc() && std::isfinite(value);
}

bool ParseInt64(std::u16string_view text, std::int64_t& value) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == u'+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == u'-') return false;
  }
  std::string ascii;
  if (text.empty() || !ToAscii(text, ascii)) return false;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return result.ec == std::errc() && result.ptr == ascii.data() + ascii.size();
}

double ToSerial(int day, unsigned time) {
  const int days = day - kSerialZero;
  const double fraction = static_cast<double>(time) / kTimeUnitsPerDay;
  return days < 0 ? days - fraction : days + fraction;
}

bool FromSerial(double serial, int& day, unsigned& time) {
  if (!std::isfinite(serial)) return false;
  double days = std::trunc(serial);
  double units = std::round(std::fabs(serial - days) * kTimeUnitsPerDay);
  if (units >= kTimeUnitsPerDay) {  // rounded up to the next midnight
    units = 0;
    days += serial < 0 ? -1 : 1;
  }
  if (days + kSerialZero < kFirstDay || days + kSerialZero > kLastDay) return false;
  day = static_cast<int>(days) + kSerialZero;
  time = static_cast<unsigned>(units);
  return true;
}

std::string FormatDate(int day) {
  int year = 0;
  int month = 0;
  int day_of_month = 0;
  CivilOf(day, year, month, day_of_month);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day_of_month, month, year);
  return text;
}

std::string FormatTime(unsigned time) {
  const unsigned seconds = time / 10000u;
  char text[40];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600u, seconds / 60u % 60u,
                seconds % 60u);
  return text;
}

bool ParseDateTime(std::u16string_view text, int& day, unsigned& time) {
  Scanner scanner(TrimBlanks(text));
  day = kSerialZero;
  time = 0;
  const std::size_t leading = scanner.DigitsAhead();
  const char16_t separator = scanner.Peek(leading);
  if (separator == u':') return ParseTime(scanner, time);
  int year = 0;
  int month = 0;
  int day_of_month = 0;
  if (separator == u'/') {
    if (!scanner.Number(1, 2, day_of_month) || !scanner.Take(u'/') ||
        !scanner.Number(1, 2, month) || !scanner.Take(u'/') || !scanner.Number(4, 4, year)) {
      return false;
    }
  } else if (separator == u'-') {
    if (!scanner.Number(4, 4, year) || !scanner.Take(u'-') || !scanner.Number(1, 2, month) ||
        !scanner.Take(u'-') || !scanner.Number(1, 2, day_of_month)) {
      return false;
    }
  } else {
    return false;
  }
  if (!ValidDate(year, month, day_of_month)) return false;
  day = DayOf(year, month, day_of_month);
  if (scanner.AtEnd()) return true;
  if (!scanner.Take(u' ')) return false;
  while (scanner.Take(u' ')) {
  }
  return ParseTime(scanner, time);
}

}  // namespace db
