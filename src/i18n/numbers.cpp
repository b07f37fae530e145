#include "i18n/numbers.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "i18n/locale_state.h"

namespace i18n {
namespace {

std::string Grouped(std::uint64_t magnitude) {
  const std::string digits = std::to_string(magnitude);
  const std::string& separator = detail::PersonNumberForm().group_separator;
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

}  // namespace

std::string Count(long long number) {
  const std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  return (number < 0 ? "-" : "") + Grouped(magnitude);
}

std::string Decimal(double value, int places) {
  if (!std::isfinite(value)) return value != value ? "NaN" : value < 0 ? "-∞" : "∞";
  const double scale = std::pow(10.0, places);
  const double scaled = std::round(std::fabs(value) * scale);
  const auto units = static_cast<std::uint64_t>(scaled);
  const auto power = static_cast<std::uint64_t>(scale);
  std::string text = (value < 0 && units != 0 ? "-" : "") + Grouped(units / power);
  if (places > 0) {
    std::string fraction = std::to_string(units % power);
    fraction.insert(0, static_cast<std::size_t>(places) - fraction.size(), '0');
    text += detail::PersonNumberForm().decimal_mark + fraction;
  }
  return text;
}

}  // namespace i18n
