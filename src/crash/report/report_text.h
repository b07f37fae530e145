// The layout of a bug report's text. A report opens with a header of "name : value" fields (the
// ones that identify a failure among them), followed by sections: a title line ending in ':' and
// lines indented by two blanks. A report never holds an empty line, so that in the bug report file
// an empty line ends a report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crash {

// Header fields that other code reads back.
inline constexpr std::string_view kDateField = "date/time";
inline constexpr std::string_view kExecutableField = "executable";
inline constexpr std::string_view kVersionField = "version";
inline constexpr std::string_view kModuleField = "module";
inline constexpr std::string_view kErrorClassField = "error class";
inline constexpr std::string_view kChecksumField = "stack checksum";
inline constexpr std::string_view kCountField = "count";

class ReportText {
 public:
  // A header field; a value of several lines continues on lines indented to the value column.
  void Field(std::string_view name, std::string_view value);
  // A section title, "title:".
  void Section(std::string_view title);
  // A line of the current section, indented by two blanks.
  void Line(std::string_view text);

  const std::string& Text() const { return text_; }

 private:
  void Append(std::string_view indent, std::string_view text);

  std::string text_;
};

// The value of header field `name` of `report`, if it has one.
std::optional<std::string> FieldValue(std::string_view report, std::string_view name);

// `report` with the value of its header field `name` replaced; unchanged when it has no such field.
std::string WithFieldValue(std::string_view report, std::string_view name, std::string_view value);

// `text` as valid UTF-8 without control characters other than line feeds: invalid bytes become
// U+FFFD, tabs and other control characters a blank.
std::string CleanText(std::string_view text);

// `value` in lower-case hexadecimal, without "0x", padded with zeros to at least `digits` digits.
std::string Hex(uint64_t value, int digits = 1);

}  // namespace crash
