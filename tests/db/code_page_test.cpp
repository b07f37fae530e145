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
      {"Shift_JIS", u"aé",
       "ConversionError: Character 'é' (U+00E9) cannot be represented in code page Shift_JIS"},
  };
  for (const Case& c : cases) {
    const CodePage code_page(c.code_page);
    EXPECT_EQ(ErrorOf([&] { code_page.Encode(c.text); }), c.error);
  }
}

TEST(CodePageTest, MultiByteCodePageKeepsInvalidBytes) {
  const CodePage utf8("UTF-8");
  EXPECT_EQ(utf8.Encode(u"ação"), "a\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(utf8.Decode("a\xC3\xA7\xC3\xA3o"), u"ação");
  EXPECT_EQ(utf8.Decode("a\xE7\xE3o"), u"a\u00E7\u00E3o");  // 1252 bytes read as UTF-8
  std::string reused;
  utf8.EncodeTo(u"€", reused);
  EXPECT_EQ(reused, "\xE2\x82\xAC");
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

TEST(CodePageTest, UnknownNameIsRefused) {
  EXPECT_EQ(ErrorOf([] { CodePage("no-such-code-page"); }),
            "DatasetError: Unknown code page 'no-such-code-page'");
}

}  // namespace
}  // namespace db
