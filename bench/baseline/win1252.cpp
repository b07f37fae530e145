/*
 * Converts between Windows-1252 bytes and UTF-16, one byte to one unit, so lengths match in both
 * directions. Only 0x80 to 0x9F need the table; other bytes equal their code points.
 */
#include "baseline/win1252.h"

#include <stdexcept>

namespace baseline {
namespace {

// 0x80 to 0x9F; the undefined five map to themselves.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::u16string DecodeWin1252(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text[i] = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : static_cast<char16_t>(byte);
  }
  return text;
}

// The table is searched backwards: 0x0160 sits at index 10 and becomes byte 0x8A. A unit found
// nowhere throws instead of being replaced, and this includes both halves of a surrogate pair.
std::string EncodeWin1252(std::u16string_view text) {
  std::string bytes(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
      bytes[i] = static_cast<char>(unit);
      continue;
    }
    int found = -1;
    for (int high = 0; high < 32 && found < 0; ++high) {
      if (kHigh[high] == unit) found = high;
    }
    if (found < 0) throw std::runtime_error("a character outside Windows-1252");
    bytes[i] = static_cast<char>(0x80 + found);
  }
  return bytes;
}

}  // namespace baseline
