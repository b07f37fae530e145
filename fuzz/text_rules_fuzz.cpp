// libFuzzer target for the text rules. Input layout: byte 0 is the length argument (a signed byte,
// so small and negative lengths come up often); the remaining bytes are UTF-16 code units, little
// endian, an odd last byte ignored. The first U+FFFF splits them into the value and the default of
// StrDef; every other function gets all of them. The same raw bytes also go through FromUtf8.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "funcoes/funcoes.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

std::size_t CountDigits(std::u16string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), IsAsciiDigit));
}

// ICU's simple upper-case mapping where it gives one BMP code unit. The Latin-1 fast path of
// UpperCase must agree with it too.
char16_t SimpleUpper(char16_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 upper = u_toupper(c);
  return upper >= 0 && upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

std::size_t ExpectedCut(std::size_t size, int n) {
  return n <= 0 ? 0 : std::min(size, static_cast<std::size_t>(n));
}

// The places of `mask` marked 9 hold the digits of `source` in order; the rest is `mask` itself.
bool FollowsMask(std::u16string_view result, std::u16string_view mask, std::u16string_view source) {
  if (result.size() != mask.size()) return false;
  std::u16string digits;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'9') {
      if (!IsAsciiDigit(result[i])) return false;
      digits += result[i];
    } else if (result[i] != mask[i]) {
      return false;
    }
  }
  return digits == TStr::SoNumero(source, 1000);
}

void CheckTextRules(std::u16string_view text, std::u16string_view value, std::u16string_view defaut,
                    int n) {
  const std::u16string trimmed = TStr::Trim(text);
  Check(trimmed.empty() || (trimmed.front() > 32 && trimmed.back() > 32), "Trim ends");
  Check(text.find(trimmed) != text.npos, "Trim is a part of its input");

  const std::u16string upper = TStr::UpperCase(text);
  Check(upper.size() == text.size(), "UpperCase keeps the length");
  Check(TStr::UpperCase(upper) == upper, "UpperCase is idempotent");
  for (std::size_t i = 0; i < text.size(); ++i) {
    Check(upper[i] == SimpleUpper(text[i]), "UpperCase agrees with ICU's simple mapping");
  }

  const std::u16string cut = TStr::Cut(text, n);
  Check(cut.size() == ExpectedCut(text.size(), n), "Cut length");
  Check(text.substr(0, cut.size()) == cut, "Cut is a prefix");

  const std::u16string digits = TStr::SoNumero(text, n);
  Check(std::all_of(digits.begin(), digits.end(), IsAsciiDigit), "SoNumero keeps only digits");
  Check(digits.size() == ExpectedCut(CountDigits(text), n), "SoNumero length");

  const std::u16string formatted = TStr::FormatCPFCNPJ(text);
  const std::size_t digit_count = CountDigits(text);
  if (digit_count == 14) {
    Check(FollowsMask(formatted, u"99.999.999/9999-99", text), "FormatCPFCNPJ CNPJ form");
  } else if (digit_count == 11) {
    Check(FollowsMask(formatted, u"999.999.999-99", text), "FormatCPFCNPJ CPF form");
  } else {
    Check(formatted == trimmed, "FormatCPFCNPJ of another count is the trimmed value");
  }

  const std::u16string def = TStr::StrDef(value, defaut, n);
  Check(def.empty() || (def.front() > 32 && def.back() > 32), "StrDef is trimmed");
  Check(def.size() <= ExpectedCut(std::max(value.size(), defaut.size()), n), "StrDef length");
  const bool use_default = TStr::Trim(value).empty() || value.find(u"***") != value.npos;
  Check(def == TStr::Trim(TStr::Cut(TStr::UpperCase(TStr::Trim(use_default ? defaut : value)), n)),
        "StrDef equals its rule with upper-casing before the cut");
}

// A second reading of the accepted forms, with std::from_chars doing the digits.
std::optional<std::int32_t> ReferenceStrToInt(std::u16string_view text) {
  std::string narrow;
  for (const char16_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  std::string_view s = narrow;
  s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    s.remove_prefix(2);
    base = 16;
  } else if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
    s.remove_prefix(1);
    base = 16;
  }
  if (s.empty()) return std::nullopt;
  if (base == 16) {
    s.remove_prefix(std::min(s.find_first_not_of('0'), s.size() - 1));
    if (s.size() > 8) return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (base == 10 && magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

void CheckStrToInt(std::u16string_view text) {
  std::int32_t value = 0;
  const bool valid = TStr::TryStrToInt(text, value);
  Check(TStr::StrToIntDef(text, 7) == (valid ? value : 7), "StrToIntDef agrees with TryStrToInt");
  Check(TStr::StrToIntDef(text, -7) == (valid ? value : -7), "StrToIntDef agrees with TryStrToInt");
  const std::optional<std::int32_t> expected = ReferenceStrToInt(text);
  Check(valid == expected.has_value(), "TryStrToInt validity agrees with the reference");
  Check(!valid || value == *expected, "TryStrToInt value agrees with the reference");
}

// ICU's converters substitute U+FFFD for the same ill-formed subparts.
void CheckUtf8(std::u16string_view text, std::string_view bytes) {
  const std::string utf8 = TStr::ToUtf8(text);
  std::string icu_utf8(text.size() * 3 + 1, '\0');
  int32_t icu_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(icu_utf8.data(), static_cast<int32_t>(icu_utf8.size()), &icu_length,
                     text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  Check(U_SUCCESS(status), "ICU to UTF-8");
  icu_utf8.resize(static_cast<std::size_t>(icu_length));
  Check(utf8 == icu_utf8, "ToUtf8 agrees with ICU");

  const std::u16string decoded = TStr::FromUtf8(bytes);
  std::u16string icu_utf16(bytes.size() + 1, u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(icu_utf16.data(), static_cast<int32_t>(icu_utf16.size()), &icu_length,
                       bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &status);
  Check(U_SUCCESS(status), "ICU from UTF-8");
  icu_utf16.resize(static_cast<std::size_t>(icu_length));
  Check(decoded == icu_utf16, "FromUtf8 agrees with ICU");
  Check(TStr::FromUtf8(TStr::ToUtf8(decoded)) == decoded, "UTF-8 round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int n = static_cast<std::int8_t>(data[0]);
  std::u16string text((size - 1) / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  }
  const std::u16string_view all = text;
  const std::size_t split = std::min(all.find(u'\xFFFF'), all.size());
  const std::u16string_view value = all.substr(0, split);
  const std::u16string_view defaut = all.substr(std::min(split + 1, all.size()));

  CheckTextRules(all, value, defaut, n);
  CheckStrToInt(all);
  CheckUtf8(all, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
