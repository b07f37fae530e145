// Data echoed to a terminal or shown in a box: every character that changes how text is shown is
// escaped, and the escapes can be read back to the exact data.
#include "conversion/display_text.h"

#include <gtest/gtest.h>

#include <string>

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

TEST(EscapeForDisplayTest, EscapesWhatChangesTheDisplayAndKeepsTheRest) {
  const struct {
    std::u16string text;
    std::string shown;
  } cases[] = {
      {u"", ""},
      {u"AÇÚCAR CRISTAL 5KG", "AÇÚCAR CRISTAL 5KG"},
      {u"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {u"a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {std::u16string(u"nul\0!", 5), "nul\\x00!"},
      {u"del\x7f", "del\\x7f"},
      {u"c1\x85\x9b", "c1\\u0085\\u009b"},  // NEL, CSI
      {u"\u00a0\u00ff", "\u00a0\u00ff"},    // the first characters after C1 pass
      {u"C:\\DADOS\\x1b", "C:\\\\DADOS\\\\x1b"},
      {u"abc\u202edcba\u2066\u200f", "abc\\u202edcba\\u2066\\u200f"},
      {u"one\u2028two\u2029", "one\\u2028two\\u2029"},
      {u"\U0001F600", "\U0001F600"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.shown);
    EXPECT_EQ(EscapeForDisplay(test_case.text), test_case.shown);
    EXPECT_EQ(EscapeForDisplay(std::string_view(TStr::ToUtf8(test_case.text))), test_case.shown);
  }
}

// What only one of the encodings can hold: bytes that are no UTF-8, surrogates without a pair.
TEST(EscapeForDisplayTest, InvalidTextIsShownByItsBytesOrUnits) {
  const struct {
    std::string utf8;
    std::string shown;
  } utf8_cases[] = {
      {"caf\xe9", "caf\\xe9"},                       // windows-1252 é
      {"\xc3", "\\xc3"},                             // a sequence cut short
      {"\xe2\x82x", "\\xe2\\x82x"},                  // cut short before an ASCII byte
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // an encoded surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\x1b\xc2\x9b", "\\x1b\\u009b"},              // ESC and CSI, both well-formed
      {"\xe2\x80\xae", "\\u202e"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& test_case : utf8_cases) {
    SCOPED_TRACE(test_case.shown);
    EXPECT_EQ(EscapeForDisplay(std::string_view(test_case.utf8)), test_case.shown);
  }
  const struct {
    std::u16string text;
    std::string shown;
  } utf16_cases[] = {
      {u"a\xd800z", "a\\ud800z"},
      {u"\xdc00", "\\udc00"},
      {std::u16string{u'\xd83d'}, "\\ud83d"},                    // a lead surrogate at the end
      {std::u16string{u'\xdc00', u'\xd800'}, "\\udc00\\ud800"},  // a pair in the wrong order
  };
  for (const auto& test_case : utf16_cases) {
    SCOPED_TRACE(test_case.shown);
    EXPECT_EQ(EscapeForDisplay(test_case.text), test_case.shown);
  }
}

// A message keeps its lines (Firebird's have several); the data in them is still escaped.
TEST(EscapeForDisplayTest, MessagesKeepTheirLineBreaks) {
  const struct {
    std::string message;
    std::string indent;
    std::string shown;
  } cases[] = {
      {"", "", ""},
      {"one line", "  ", "one line"},
      {"Dynamic SQL Error\n-Token unknown", "", "Dynamic SQL Error\n-Token unknown"},
      {"a\nb\n", "  ", "a\n  b\n  "},
      {"value '\x1b[2J\r'\n-x", "  ", "value '\\x1b[2J\\x0d'\n  -x"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.message);
    EXPECT_EQ(EscapeMessageForDisplay(test_case.message, test_case.indent), test_case.shown);
  }
}

TEST(EscapeForDisplayTest, ShortenedKeepsAtMostSoManyCharactersAndSaysHowManyThereWere) {
  const struct {
    std::string text;
    std::size_t most;
    std::string shortened;
  } cases[] = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc… (4 characters)"},
      {"ááá", 3, "ááá"},  // characters, not bytes
      {"áááá", 2, "áá… (4 characters)"},
      {"\U0001F600\U0001F600", 1, "\U0001F600… (2 characters)"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.text);
    EXPECT_EQ(Shortened(test_case.text, test_case.most), test_case.shortened);
  }
}

}  // namespace
}  // namespace conversion
