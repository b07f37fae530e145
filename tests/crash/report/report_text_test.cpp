#include "crash/report/report_text.h"

#include <gtest/gtest.h>

namespace crash {
namespace {

TEST(ReportTextTest, CleanTextKeepsValidUtf8AndReplacesTheRest) {
  struct Case {
    std::string input, expected;
  };
  const Case cases[] = {
      {"S\xC3\xA3o Paulo", "S\xC3\xA3o Paulo"},                  // two-byte sequence
      {"\xF0\x9F\xA6\x86", "\xF0\x9F\xA6\x86"},                  // four-byte sequence
      {"Jo\xE3o", "Jo\xEF\xBF\xBDo"},                            // Windows-1252 byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut short
      {"a\tb\rc\x1B", "a b c "},                                 // control characters
      {"two\nlines", "two\nlines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(CleanText(c.input), c.expected);
  }
}

TEST(ReportTextTest, HeaderFieldsReadBackAndNeverLeaveAnEmptyLine) {
  ReportText report;
  report.Field("error class", "db::ServerError");
  report.Field("error message", "first line\n\nthird line : looks like a field");
  report.Field("count", "1");
  report.Section("modules");
  report.Line("");
  report.Line("count : not a header field");

  const std::string& text = report.Text();
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
  EXPECT_EQ(FieldValue(text, "error class"), "db::ServerError");
  EXPECT_EQ(FieldValue(text, "error message"), "first line");
  EXPECT_EQ(FieldValue(text, "third line"), std::nullopt);  // a continuation, not a field
  EXPECT_EQ(FieldValue(text, "count"), "1");
  EXPECT_EQ(FieldValue(text, "modules"), std::nullopt);

  const std::string updated = WithFieldValue(text, "count", "12");
  EXPECT_EQ(FieldValue(updated, "count"), "12");
  EXPECT_EQ(updated.substr(updated.find("modules:")), text.substr(text.find("modules:")));
}

}  // namespace
}  // namespace crash
