// The text rules that every phase applies to column values, and the text-to-integer conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "funcoes/funcoes.h"

namespace {

// Readable failure messages for UTF-16 values.
std::string Show(std::u16string_view s) {
  return TStr::ToUtf8(s);
}

TEST(TStrTest, Trim) {
  struct Case {
    std::u16string sValue, expected;
  };
  const Case cases[] = {
      {u"", u""},
      {u" \t\r\n \v\f", u""},
      {std::u16string(3, u'\0'), u""},
      {u"  a b  ", u"a b"},
      {u"\ta\tb\r\n", u"a\tb"},
      {std::u16string(u"\0x\0", 3), u"x"},
      {u"\x1F"
       u"x\x1F",
       u"x"},
      {u"!x!", u"!x!"},                      // 33 is the first code unit that stays
      {u"\u00A0a\u00A0", u"\u00A0a\u00A0"},  // no-break space
      {u"\u3000a", u"\u3000a"},              // ideographic space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::Trim(c.sValue), c.expected) << Show(c.sValue);
  }
}

TEST(TStrTest, UpperCase) {
  struct Case {
    std::u16string sValue, expected;
  };
  const Case cases[] = {
      {u"", u""},
      {u"abc xyz", u"ABC XYZ"},
      {u"0123456789 .,;:-/*()[]{}@#", u"0123456789 .,;:-/*()[]{}@#"},
      {u"ação é ü ñ", u"AÇÃO É Ü Ñ"},
      {u"ABC ÇÃ", u"ABC ÇÃ"},
      {u"straße", u"STRAßE"},  // ß has no single-unit capital
      {u"÷ ×", u"÷ ×"},
      {u"ÿ", u"\u0178"},           // Ÿ, outside Latin-1
      {u"µ", u"\u039C"},           // micro sign to Greek capital mu
      {u"ª º ¹ ¿", u"ª º ¹ ¿"},    // Latin-1 symbols without case
      {u"αβγ ως ΐ", u"ΑΒΓ ΩΣ ΐ"},  // ΐ has no single-unit capital
      {u"привет ё", u"ПРИВЕТ Ё"},
      {u"ı ſ ǆ ǅ", u"I S Ǆ Ǆ"},
      {u"ŉ ﬀ", u"ŉ ﬀ"},  // capitals of two characters are left alone
      {u"ａｂ ⓐ", u"ＡＢ Ⓐ"},
      {u"\U00010428", u"\U00010428"},  // outside the BMP: both halves stay
      {u"a\xD801"
       u"b\xDC28",
       u"A\xD801"
       u"B\xDC28"},  // unpaired halves
  };
  for (const Case& c : cases) {
    const std::u16string upper = TStr::UpperCase(c.sValue);
    EXPECT_EQ(upper, c.expected) << Show(c.sValue);
    EXPECT_EQ(upper.size(), c.sValue.size()) << Show(c.sValue);
  }
}

TEST(TStrTest, UpperCaseLatin1Letters) {
  for (char16_t c = 0xE0; c <= 0xFE; ++c) {
    const char16_t expected = c == 0xF7 ? c : static_cast<char16_t>(c - 0x20);
    EXPECT_EQ(TStr::UpperCase(std::u16string(1, c)), std::u16string(1, expected)) << int{c};
  }
  for (char16_t c = 0xC0; c <= 0xDF; ++c) {
    EXPECT_EQ(TStr::UpperCase(std::u16string(1, c)), std::u16string(1, c)) << int{c};
  }
}

// Over every code unit at once: one unit in, one unit out, halves of pairs untouched, and a capital
// (also one that Latin-1 maps outside itself, such as Ÿ) is its own upper case.
TEST(TStrTest, UpperCaseOverTheWholeBmp) {
  std::u16string every(0x10000, u'\0');
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<char16_t>(i);
  const std::u16string upper = TStr::UpperCase(every);
  ASSERT_EQ(upper.size(), every.size());
  for (std::size_t i = 0xD800; i <= 0xDFFF; ++i) EXPECT_EQ(upper[i], every[i]) << i;
  const std::u16string twice = TStr::UpperCase(upper);
  for (std::size_t i = 0; i < every.size(); ++i) EXPECT_EQ(twice[i], upper[i]) << i;
}

// With a test of what the target can store, a letter keeps its case where its capital could not be
// stored; the test is asked only about capitals that differ from their letter.
TEST(TStrTest, UpperCaseKeepsLettersWhoseCapitalCannotBeStored) {
  // windows-1252's letters outside Latin-1 include Ÿ, Š, Ž, Œ, but neither Greek Μ nor Ƒ.
  const TStr::CanStore windows_1252 = [](char16_t c) {
    return c < 0x100 || c == 0x0178 || c == 0x0160 || c == 0x017D || c == 0x0152;
  };
  const TStr::CanStore nothing = [](char16_t) { return false; };
  struct Case {
    std::u16string sValue;
    const TStr::CanStore& can_store;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"Farmácia 5µg Ltda", windows_1252, u"FARMÁCIA 5µG LTDA"},
      {u"ƒ µ", windows_1252, u"ƒ µ"},
      {u"ÿ š ž œ", windows_1252, u"\u0178 \u0160 \u017D \u0152"},
      {u"straße", windows_1252, u"STRAßE"},
      {u"ação é ü ñ xyz", windows_1252, u"AÇÃO É Ü Ñ XYZ"},
      {u"αβγ", windows_1252, u"αβγ"},
      {u"abc ç µ", nothing, u"abc ç µ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::UpperCase(c.sValue, c.can_store), c.expected) << Show(c.sValue);
  }
  EXPECT_EQ(TStr::StrDef(u" µg ", u"UND", 1000, windows_1252), u"µG");
  EXPECT_EQ(TStr::StrDef(u"", u"µnd", 2, windows_1252), u"µN");
  EXPECT_EQ(TStr::StrDef(u"ab cd", u"UND", 3, windows_1252), u"AB");
}

TEST(TStrTest, Cut) {
  struct Case {
    std::u16string sValue;
    int iTamanho;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"abc", 5, u"abc"},
      {u"abc", 3, u"abc"},
      {u"abc", 2, u"ab"},
      {u"abc", 0, u""},
      {u"abc", -1, u""},
      {u"abc", INT32_MIN, u""},
      {u"abc", INT32_MAX, u"abc"},
      {u"", 4, u""},
      {u"a\U0001F600b", 3, u"a\U0001F600"},  // a character outside the BMP counts as two
      {u"a\U0001F600b", 2, u"a\xD83D"},      // and the cut may split it
      {u"ab  ", 3, u"ab "},                  // cutting does not trim
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::Cut(c.sValue, c.iTamanho), c.expected) << Show(c.sValue) << " / " << c.iTamanho;
  }
}

TEST(TStrTest, SoNumero) {
  struct Case {
    std::u16string aValue;
    int iTamanho;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"", 10, u""},
      {u"abc", 10, u""},
      {u".-/() ", 10, u""},
      {u"12.345.678/0001-90", 1000, u"12345678000190"},
      {u"a1b2c3", 10, u"123"},
      {u"123456", 4, u"1234"},
      {u"123", 0, u""},
      {u"123", -5, u""},
      {u"１２３", 10, u""},  // full-width digits
      {u"٠١٢ ۳", 10, u""},   // Arabic-Indic digits
      {u"²³¹ ½", 10, u""},   // superscripts and fractions
      {u"\u0130\u0131\u0231"
       u"5",
       10, u"5"},  // above 255, though their low byte is a digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::SoNumero(c.aValue, c.iTamanho), c.expected)
        << Show(c.aValue) << " / " << c.iTamanho;
  }
}

TEST(TStrTest, StrDef) {
  struct Case {
    std::u16string sValue, sDefaut;
    int iTamanho;
    std::u16string expected;
  };
  const Case cases[] = {
      // Blank values give the default.
      {u"", u"UND", 1000, u"UND"},
      {u"   ", u"UND", 3, u"UND"},
      {u"\t\r\n", u"und", 1000, u"UND"},
      {u"", u"  kg  ", 1000, u"KG"},
      {u"", u"UND", 2, u"UN"},
      {u"", u"", 1000, u""},
      // "***" anywhere in the untrimmed value gives the default; two asterisks do not.
      {u"a***b", u"UND", 1000, u"UND"},
      {u"***", u"UND", 1000, u"UND"},
      {u"pc ***", u"UND", 1000, u"UND"},
      {u"a**b", u"UND", 1000, u"A**B"},
      {u"a* *b", u"UND", 1000, u"A* *B"},
      // The default itself is never tested.
      {u"", u"x***y", 1000, u"X***Y"},
      {u"", u"***", 2, u"**"},
      {u"", u"   ", 1000, u""},
      // Trimmed, upper-cased and cut, then trimmed again.
      {u"kg", u"UND", 1000, u"KG"},
      {u"ab cd", u"UND", 3, u"AB"},   // the cut leaves a blank; the final trim removes it
      {u"  pç  ", u"UND", 2, u"PÇ"},  // blanks around do not use up the length
      {u"caixa", u"UND", 0, u""},
      {u"caixa", u"UND", -1, u""},
      {u"\u00A0cx", u"UND", 1000, u"\u00A0CX"},  // a no-break space is no blank
      {u"\u00A0", u"UND", 1000, u"\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::StrDef(c.sValue, c.sDefaut, c.iTamanho), c.expected)
        << Show(c.sValue) << " / " << Show(c.sDefaut) << " / " << c.iTamanho;
  }
}

TEST(TStrTest, FormatCPFCNPJ) {
  const std::u16string digits_1001 = std::u16string(1001, u'1');
  struct Case {
    std::u16string sValue, expected;
  };
  const Case cases[] = {
      // 14 digits: CNPJ, whatever surrounds them.
      {u"12345678000190", u"12.345.678/0001-90"},
      {u"12.345.678/0001-90", u"12.345.678/0001-90"},
      {u" CNPJ: 12 345 678 0001 90 ", u"12.345.678/0001-90"},
      {u"12.345.678/0001-9O0", u"12.345.678/0001-90"},
      // 11 digits: CPF.
      {u"12345678901", u"123.456.789-01"},
      {u"123.456.789-01", u"123.456.789-01"},
      {u"cpf 123 456 789 01\t", u"123.456.789-01"},
      {u"１23456789012", u"234.567.890-12"},  // the full-width one is no digit
      // Any other count: only trimmed, with its own punctuation and case.
      {u"", u""},
      {u"   ", u""},
      {u" Isento ", u"Isento"},
      {u"1234567890", u"1234567890"},
      {u" 123.456.789-0 ", u"123.456.789-0"},
      {u"123456789012", u"123456789012"},
      {u"1234567890123", u"1234567890123"},
      {u"12.345.678/0001-901", u"12.345.678/0001-901"},
      {digits_1001, digits_1001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::FormatCPFCNPJ(c.sValue), c.expected) << Show(c.sValue);
  }
}

TEST(TStrTest, TryStrToIntAndStrToIntDef) {
  constexpr std::int32_t kDefault = 12345;
  struct Case {
    std::u16string sValue;
    bool valid;
    std::int32_t value;
  };
  const Case cases[] = {
      // Decimal.
      {u"0", true, 0},
      {u"42", true, 42},
      {u"  42", true, 42},
      {u"+7", true, 7},
      {u"-5", true, -5},
      {u"-0", true, 0},
      {u"007", true, 7},
      {u"  -007", true, -7},
      {u"2147483647", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN},
      {u"00000000000000002147483647", true, INT32_MAX},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"99999999999999999999", false, 0},
      // Hexadecimal: prefix, one to eight significant digits, a 32-bit pattern.
      {u"$10", true, 16},
      {u"x10", true, 16},
      {u"X1f", true, 31},
      {u"0x10", true, 16},
      {u"0XaB", true, 171},
      {u"$0", true, 0},
      {u"0x0", true, 0},
      {u"$7FFFFFFF", true, INT32_MAX},
      {u"$80000000", true, INT32_MIN},
      {u"$FFFFFFFF", true, -1},
      {u"$000000001", true, 1},
      {u"$0000000000FFFFFFFF", true, -1},
      {u"-$1", true, -1},
      {u"-$FFFFFFFF", true, 1},
      {u"-$80000000", true, INT32_MIN},
      {u"+0x10", true, 16},
      {u"  -x10", true, -16},
      {u"$100000000", false, 0},
      {u"FF", false, 0},
      {u"0x", false, 0},
      {u"0X", false, 0},
      {u"$", false, 0},
      {u"x", false, 0},
      {u"$-1", false, 0},
      {u"$ 1", false, 0},
      {u"0x1g", false, 0},
      {u"00x1", false, 0},
      {u"0$1", false, 0},
      {u"$$1", false, 0},
      // Nothing but leading spaces, one sign and the number.
      {u"", false, 0},
      {u" ", false, 0},
      {u"+", false, 0},
      {u"-", false, 0},
      {u"  -", false, 0},
      {u"1 ", false, 0},
      {u"1.0", false, 0},
      {u"1,000", false, 0},
      {u"\t1", false, 0},
      {u"\u00A0"
       u"1",
       false, 0},
      {u"- 1", false, 0},
      {u"+-1", false, 0},
      {u"--1", false, 0},
      {u"1e3", false, 0},
      {u"１", false, 0},  // full-width digit
      {u"12a", false, 0},
      {std::u16string(u"1\0", 2), false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = kDefault;
    EXPECT_EQ(TStr::TryStrToInt(c.sValue, value), c.valid) << Show(c.sValue);
    EXPECT_EQ(TStr::StrToIntDef(c.sValue, kDefault), c.valid ? c.value : kDefault)
        << Show(c.sValue);
    if (c.valid) {
      EXPECT_EQ(value, c.value) << Show(c.sValue);
    }
  }
}

TEST(TStrTest, ToUtf8) {
  struct Case {
    std::u16string sValue;
    std::string expected;
  };
  const Case cases[] = {
      {u"", ""},
      {u"pronto", "pronto"},
      {u"Ação", "A\xC3\xA7\xC3\xA3o"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {u"a\xD83D"
       u"b",
       "a\xEF\xBF\xBD"
       "b"},                                          // lone lead surrogate
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
      {u"\xD83D", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::ToUtf8(c.sValue), c.expected) << testing::PrintToString(c.expected);
  }
}

TEST(TStrTest, FromUtf8) {
  const std::u16string r = u"\uFFFD";
  struct Case {
    std::string sValue;
    std::u16string expected;
  };
  const Case cases[] = {
      {"", u""},
      {"pronto", u"pronto"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"A\xC3\xA7\xC3\xA3o", u"Ação"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // Each maximal ill-formed subpart is one replacement character.
      {"\x80", r},
      {"\xBF\x80", r + r},
      {"\xC0\xAF", r + r},  // overlong lead bytes are never valid
      {"\xC1\xBF", r + r},
      {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // an encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF5\x80", r + r},
      {"\xFF", r},
      {"\xE2\x82", r},  // truncated at the end
      {"\xE2\x82"
       "A",
       r + u"A"},  // broken by an ASCII byte, which is kept
      {"\xF0\x9F\x98"
       "\xC3\xA7",
       r + u"ç"},
      {"\xC3", r},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TStr::FromUtf8(c.sValue), c.expected) << testing::PrintToString(c.sValue);
  }
}

}  // namespace
