#include "db/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_of.h"

namespace db {
namespace {

using testsupport::ErrorOf;

TEST(CodePageTest, Windows1252TextsAndBytes) {
  const CodePage code_page("windows-1252");
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"ação", "a\xE7\xE3o"},
      {u"ÁÉÍÓÚÇÃÕÂÊÔÜ", "\xC1\xC9\xCD\xD3\xDA\xC7\xC3\xD5\xC2\xCA\xD4\xDC"},
      {u"€ ‚ “”", "\x80 \x82 \x93\x94"},
      {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},  // bytes 1252 leaves undefined
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code_page.Encode(c.text), c.bytes);
    EXPECT_EQ(code_page.Decode(c.bytes), c.text);
  }
}

TEST(CodePageTest, EveryByteSurvivesARoundTrip) {
  for (const char* name : {"windows-1252", "ISO-8859-1", "windows-1250"}) {
    const CodePage code_page(name);
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(code_page.Encode(code_page.Decode(all)), all) << name;
  }
}

TEST(CodePageTest, UnrepresentableCharactersAreNamed) {
  struct Case {
    const char* code_page;
    std::u16string text;
    std::string error;
  };
  const Case cases[] = {
      {"windows-1252", u"aāb",
       "ConversionError: Character 'ā' (U+0101) cannot be represented in code page windows-1252"},
      {"windows-1252", u"x😀",
       "ConversionError: Character '😀' (U+1F600) cannot be represented in code page windows-1252"},
      {"ISO-8859-1", u"€",
       "ConversionError: Character '€' (U+20AC) cannot be represented in code page ISO-8859-1"},
  };
  for (const Case& c : cases) {
    const CodePage code_page(c.code_page);
    EXPECT_EQ(ErrorOf([&] { code_page.Encode(c.text); }), c.error);
  }
}

TEST(CodePageTest, RepresentsTellsWhichCodeUnitsCanBeStored) {
  struct Case {
    const char* code_page;
    char16_t unit;
    bool represented;
  };
  const Case cases[] = {
      {"windows-1252", u'a', true},
      {"windows-1252", u'ÿ', true},
      {"windows-1252", u'Ÿ', true},
      {"windows-1252", u'µ', true},
      {"windows-1252", u'Μ', false},  // U+039C, the capital of µ
      {"windows-1252", u'ƒ', true},
      {"windows-1252", u'\u0081', true},          // a byte the code page leaves undefined
      {"windows-1252", char16_t{0xD83D}, false},  // half of a surrogate pair
      {"ISO-8859-1", u'Ÿ', false},
      {"ISO-8859-1", u'\u0080', true},
      {"windows-1250", u'Ř', true},
      {"windows-1250", u'Ã', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + " " + std::to_string(static_cast<int>(c.unit)));
    const CodePage code_page(c.code_page);
    EXPECT_EQ(code_page.Represents(c.unit), c.represented);
    EXPECT_EQ(ErrorOf([&] { code_page.Encode(std::u16string(1, c.unit)); }).empty(), c.represented);
  }
}

// Only a single-byte code page that converts both ways and keeps ASCII is accepted: every other
// name is refused with a message that names it and the code pages accepted.
TEST(CodePageTest, OnlySingleByteCodePagesThatConvertBothWaysAreAccepted) {
  const std::string accepted =
      ": use a single-byte code page that converts both ways, such as windows-1252, ISO-8859-1 or "
      "windows-1250";
  const struct {
    const char* name;
    std::string error;
  } cases[] = {
      {"windows-1252", ""},
      {"cp1252", ""},
      {"ISO-8859-1", ""},
      {"latin1", ""},
      {"windows-1250", ""},
      {"KOI8-R", ""},
      // IBM's PC page swaps the control characters 0x1A, 0x1C and 0x7F, which no statement holds.
      {"ibm-850", ""},
      {"", "CodePageError: No code page is named" + accepted},
      {"no-such-code-page", "CodePageError: Unknown code page 'no-such-code-page'" + accepted},
      {"utf-8", "CodePageError: Code page 'utf-8' is not a single-byte code page" + accepted},
      {"UTF-16", "CodePageError: Code page 'UTF-16' is not a single-byte code page" + accepted},
      {"Shift_JIS",
       "CodePageError: Code page 'Shift_JIS' is not a single-byte code page" + accepted},
      // IBM's variant of 1250 reads byte 0x80 as a character that it does not write back as 0x80.
      {"ibm-1250",
       "CodePageError: Code page 'ibm-1250' does not convert byte 0x80 to one character and back" +
           accepted},
      // EBCDIC: the SQL statements, ASCII text, would reach the server as other characters.
      {"ibm-037",
       "CodePageError: Code page 'ibm-037' does not store the ASCII characters as ASCII, and the "
       "program's SQL statements are ASCII text" +
           accepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { CodePage{c.name}; }), c.error);
  }
}

}  // namespace
}  // namespace db
