// The text rules every phase applies to column values. Text is UTF-16; lengths, positions and
// counts are in code units. None of these functions can fail, whatever the input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "db/text.h"

class TStr {
 public:
  TStr() = delete;

  // Answers whether a code unit can be stored where the text goes (a target's code page).
  using CanStore = std::function<bool(char16_t)>;

  // Removes every code unit from 0 to 32 at both ends (blanks and control characters); other
  // blanks, such as the no-break space, stay.
  static std::u16string Trim(std::u16string_view sValue);
  // One-to-one upper-casing per code unit: a-z and à-þ (but ÷) as Windows does, every other letter
  // by the Unicode simple upper-case mapping when that is a single BMP code unit; ß stays ß. The
  // length never changes.
  static std::u16string UpperCase(std::u16string_view sValue);
  // The same, except that a letter whose capital `can_store` refuses stays as it is (µ, whose
  // capital is Greek, in windows-1252), as ß does: upper-casing never makes a text unstorable.
  static std::u16string UpperCase(std::u16string_view sValue, const CanStore& can_store);
  // The first iTamanho code units; iTamanho of 0 or below gives "".
  static std::u16string Cut(std::u16string_view sValue, int iTamanho);
  // The ASCII digits 0-9 of aValue in order, at most iTamanho of them. Under the name the system
  // this program replaces gives its digit filter; only FormatCPFCNPJ calls it.
  static std::u16string SoNumero(std::u16string_view aValue, int iTamanho);
  // sDefaut when sValue is blank or contains "***", else sValue; then trimmed, upper-cased, cut to
  // iTamanho and trimmed again.
  static std::u16string StrDef(std::u16string_view sValue, std::u16string_view sDefaut,
                               int iTamanho);
  // The same, upper-casing as UpperCase with `can_store` does.
  static std::u16string StrDef(std::u16string_view sValue, std::u16string_view sDefaut,
                               int iTamanho, const CanStore& can_store);
  // 14 digits: the CNPJ form 99.999.999/9999-99; 11 digits: the CPF form 999.999.999-99; any other
  // count: sValue trimmed.
  static std::u16string FormatCPFCNPJ(std::u16string_view sValue);

  // The data layer's text-to-integer rule (db/text.h), which a text read as an integer follows.
  static bool TryStrToInt(std::u16string_view sValue, std::int32_t& iValue) {
    return db::TryStrToInt(sValue, iValue);
  }
  // The same rule with a default instead of false, under the platform's name the system this
  // program replaces used for it; no code of the program calls it, its tests pin the rule.
  static std::int32_t StrToIntDef(std::u16string_view sValue, std::int32_t iDefault) {
    std::int32_t value = 0;
    return TryStrToInt(sValue, value) ? value : iDefault;
  }

  // UTF-16 <-> UTF-8 for messages and terminals; invalid sequences become U+FFFD.
  static std::string ToUtf8(std::u16string_view sValue) { return db::ToUtf8(sValue); }
  static std::u16string FromUtf8(std::string_view sValue) { return db::FromUtf8(sValue); }
};
