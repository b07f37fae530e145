#include "funcoes/funcoes.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr bool IsBlank(char16_t c) {
  return c <= 32;
}
constexpr bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
constexpr bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Upper case of every Latin-1 code unit, the range nearly every column value stays in. It agrees
// with the Unicode simple mapping there: ß has no single-unit capital and stays, ÷ is no letter,
// µ becomes Greek capital mu and ÿ becomes Ÿ (U+0178), both outside Latin-1.
constexpr std::array<char16_t, 256> MakeLatin1Upper() {
  std::array<char16_t, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    const auto unit = static_cast<char16_t>(c);
    const bool lower_ascii = unit >= u'a' && unit <= u'z';
    const bool lower_latin1 = unit >= 0xE0 && unit <= 0xFE && unit != 0xF7;
    table[c] = (lower_ascii || lower_latin1) ? static_cast<char16_t>(unit - 0x20) : unit;
  }
  table[0xB5] = 0x039C;
  table[0xFF] = 0x0178;
  return table;
}

constexpr std::array<char16_t, 256> kLatin1Upper = MakeLatin1Upper();

char16_t UpperUnit(char16_t c) {
  if (c < kLatin1Upper.size()) return kLatin1Upper[c];
  // Half of a pair on its own has no case; mapping it would break the pair.
  if (IsSurrogate(c)) return c;
  const UChar32 upper = u_toupper(c);
  // No BMP letter maps outside the BMP today; a future table that did must not change the length.
  if (upper < 0 || upper > 0xFFFF || IsSurrogate(static_cast<char32_t>(upper))) return c;
  return static_cast<char16_t>(upper);
}

// A count of code units from a signed length: 0 for zero or below, never more than `size`.
std::size_t Clamp(int iTamanho, std::size_t size) {
  if (iTamanho <= 0) return 0;
  return std::min(static_cast<std::size_t>(iTamanho), size);
}

// Writes `digits` into the places marked 9 in `mask`; `mask` has exactly as many places as digits.
std::u16string ApplyMask(std::u16string_view digits, std::u16string_view mask) {
  std::u16string result(mask);
  std::size_t next = 0;
  for (char16_t& c : result) {
    if (c == u'9') c = digits[next++];
  }
  return result;
}

}  // namespace

std::u16string TStr::Trim(std::u16string_view sValue) {
  const auto first = std::find_if_not(sValue.begin(), sValue.end(), IsBlank);
  const auto last = std::find_if_not(sValue.rbegin(), sValue.rend(), IsBlank).base();
  if (first >= last) return {};
  return std::u16string(first, last);
}

std::u16string TStr::UpperCase(std::u16string_view sValue) {
  std::u16string result(sValue.size(), u'\0');
  std::transform(sValue.begin(), sValue.end(), result.begin(), UpperUnit);
  return result;
}

std::u16string TStr::UpperCase(std::u16string_view sValue, const CanStore& can_store) {
  std::u16string result(sValue);
  for (char16_t& c : result) {
    const char16_t upper = UpperUnit(c);
    if (upper != c && can_store(upper)) c = upper;
  }
  return result;
}

std::u16string TStr::Cut(std::u16string_view sValue, int iTamanho) {
  return std::u16string(sValue.substr(0, Clamp(iTamanho, sValue.size())));
}

std::u16string TStr::SoNumero(std::u16string_view aValue, int iTamanho) {
  const std::size_t limit = Clamp(iTamanho, aValue.size());
  std::u16string digits;
  for (const char16_t c : aValue) {
    if (digits.size() == limit) break;
    if (IsAsciiDigit(c)) digits += c;
  }
  return digits;
}

namespace {

// StrDef's choice of text, trimmed and cut; upper-casing keeps every length, so cutting first gives
// the same text for less work.
std::u16string ChosenAndCut(std::u16string_view sValue, std::u16string_view sDefaut, int iTamanho) {
  const bool use_default = TStr::Trim(sValue).empty() || sValue.find(u"***") != sValue.npos;
  return TStr::Cut(TStr::Trim(use_default ? sDefaut : sValue), iTamanho);
}

}  // namespace

std::u16string TStr::StrDef(std::u16string_view sValue, std::u16string_view sDefaut, int iTamanho) {
  return Trim(UpperCase(ChosenAndCut(sValue, sDefaut, iTamanho)));
}

std::u16string TStr::StrDef(std::u16string_view sValue, std::u16string_view sDefaut, int iTamanho,
                            const CanStore& can_store) {
  return Trim(UpperCase(ChosenAndCut(sValue, sDefaut, iTamanho), can_store));
}

std::u16string TStr::FormatCPFCNPJ(std::u16string_view sValue) {
  const std::u16string digits = SoNumero(sValue, 1000);
  if (digits.size() == 14) return ApplyMask(digits, u"99.999.999/9999-99");
  if (digits.size() == 11) return ApplyMask(digits, u"999.999.999-99");
  return Trim(sValue);
}
