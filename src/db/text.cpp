#include "db/text.h"

#include <algorithm>
#include <cstddef>

namespace db {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

constexpr bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
constexpr bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsLeadSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsTrailSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Length of a hexadecimal prefix ("$", "x", "X", "0x", "0X") at the start of `s`, or 0 when there
// is none; a plain "0" is a decimal digit.
std::size_t HexPrefixLength(std::u16string_view s) {
  if (s.empty()) return 0;
  if (s[0] == u'$' || s[0] == u'x' || s[0] == u'X') return 1;
  if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) return 2;
  return 0;
}

// One or more hexadecimal digits, at most eight of them after the leading zeros, as a 32-bit
// pattern.
bool ParseHex(std::u16string_view s, std::uint32_t& pattern) {
  if (s.empty()) return false;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char16_t c : s) {
    const int digit = HexValue(c);
    if (digit < 0) return false;
    if (value == 0 && digit == 0) continue;
    if (++significant > 8) return false;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  pattern = value;
  return true;
}

// One or more decimal digits, their value as long as it stays within `limit`.
bool ParseDecimal(std::u16string_view s, std::uint32_t limit, std::uint32_t& magnitude) {
  if (s.empty()) return false;
  std::uint64_t value = 0;
  for (const char16_t c : s) {
    if (!IsAsciiDigit(c)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
    if (value > limit) return false;
  }
  magnitude = static_cast<std::uint32_t>(value);
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

}  // namespace

bool TryStrToInt(std::u16string_view sValue, std::int32_t& iValue) {
  std::u16string_view s = sValue;
  s.remove_prefix(std::min(s.find_first_not_of(u' '), s.size()));
  const bool negative = !s.empty() && s[0] == u'-';
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) s.remove_prefix(1);

  // Both branches work on the unsigned magnitude and negate it modulo 2^32, so the hexadecimal
  // pattern 80000000 and the decimal 2147483648 after a minus both land on INT32_MIN.
  std::uint32_t magnitude = 0;
  if (const std::size_t prefix = HexPrefixLength(s); prefix > 0) {
    if (!ParseHex(s.substr(prefix), magnitude)) return false;
  } else {
    const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    if (!ParseDecimal(s, limit, magnitude)) return false;
  }
  iValue = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

std::string ToUtf8(std::u16string_view sValue) {
  // The ASCII start of the text, which is mostly all of it, goes over unit by unit.
  const auto ascii_end = std::find_if(sValue.begin(), sValue.end(),
                                      [](char16_t c) { return c >= 0x80; });
  std::string out(sValue.begin(), ascii_end);
  if (ascii_end == sValue.end()) return out;
  out.reserve(sValue.size() + (sValue.end() - ascii_end) * 2);
  for (std::size_t i = static_cast<std::size_t>(ascii_end - sValue.begin()); i < sValue.size();
       ++i) {
    const char16_t c = sValue[i];
    if (IsLeadSurrogate(c) && i + 1 < sValue.size() && IsTrailSurrogate(sValue[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(sValue[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, IsSurrogate(c) ? kReplacement : c);
    }
  }
  return out;
}

// Decodes by the well-formed byte sequences of the Unicode standard (table 3-7). Each maximal
// ill-formed subpart (a bad lead byte, or a lead byte with the valid continuation bytes after it)
// becomes one U+FFFD, and decoding resumes at the byte that broke the sequence.
std::u16string FromUtf8(std::string_view sValue) {
  std::u16string out;
  out.reserve(sValue.size());
  const std::size_t size = sValue.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(sValue[i++]);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      continue;
    }
    int trail_count = 0;
    unsigned char low = 0x80;  // bounds of the first continuation byte
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail_count = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail_count = 2;
      code = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail_count = 3;
      code = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      out += kReplacement;
      continue;
    }
    bool complete = true;
    for (int k = 0; k < trail_count; ++k) {
      if (i == size) {
        complete = false;
        break;
      }
      const auto byte = static_cast<unsigned char>(sValue[i]);
      if (byte < low || byte > high) {
        complete = false;
        break;
      }
      code = (code << 6) | (byte & 0x3Fu);
      ++i;
      low = 0x80;
      high = 0xBF;
    }
    AppendUtf16(out, complete ? code : kReplacement);
  }
  return out;
}

}  // namespace db
