#include "crash/report/report_text.h"

#include <cstdint>
#include <cstdio>

namespace crash {
namespace {

constexpr size_t kNameWidth = 19;
constexpr std::string_view kSeparator = " : ";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint32_t code_point = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3Fu);
  }
  const bool overlong =
      (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  return overlong || surrogate || code_point > 0x10FFFF ? 0 : length;
}

// Calls `line(text)` for each line of `text`, without its line feed.
template <typename Fn>
void ForEachLine(std::string_view text, Fn line) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The field name of a header line, empty when the line is not a field.
std::string_view FieldName(std::string_view line) {
  if (line.empty() || line.front() == ' ') return {};
  const size_t separator = line.find(kSeparator);
  if (separator == std::string_view::npos) return {};
  std::string_view name = line.substr(0, separator);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Calls `field(line_start, line)` for each header line of `report` until it returns true.
template <typename Fn>
void FindHeaderLine(std::string_view report, Fn field) {
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string_view::npos) end = report.size();
    const std::string_view line = report.substr(start, end - start);
    const bool continuation = !line.empty() && line.front() == ' ';
    if (!continuation && FieldName(line).empty()) return;  // the first section title
    if (!continuation && field(start, line)) return;
    start = end + 1;
  }
}

}  // namespace

void ReportText::Field(std::string_view name, std::string_view value) {
  std::string head(name);
  if (head.size() < kNameWidth) head.resize(kNameWidth, ' ');
  head += kSeparator;
  const std::string continuation(head.size(), ' ');
  bool first = true;
  ForEachLine(CleanText(value), [&](std::string_view line) {
    if (!first && line.empty()) return;  // an empty line would end the report in the file
    Append(first ? std::string_view(head) : std::string_view(continuation), line);
    first = false;
  });
  if (first) Append(head, "");
}

void ReportText::Section(std::string_view title) {
  text_ += CleanText(title);
  text_ += ":\n";
}

void ReportText::Line(std::string_view text) {
  ForEachLine(CleanText(text), [&](std::string_view line) {
    if (!line.empty()) Append("  ", line);
  });
}

void ReportText::Append(std::string_view indent, std::string_view text) {
  text_ += indent;
  text_ += text;
  while (!text_.empty() && text_.back() == ' ') text_.pop_back();
  text_ += '\n';
}

std::optional<std::string> FieldValue(std::string_view report, std::string_view name) {
  std::optional<std::string> value;
  FindHeaderLine(report, [&](size_t, std::string_view line) {
    if (FieldName(line) != name) return false;
    value = std::string(line.substr(line.find(kSeparator) + kSeparator.size()));
    return true;
  });
  return value;
}

std::string WithFieldValue(std::string_view report, std::string_view name, std::string_view value) {
  std::string result(report);
  FindHeaderLine(report, [&](size_t start, std::string_view line) {
    if (FieldName(line) != name) return false;
    const size_t value_start = start + line.find(kSeparator) + kSeparator.size();
    result.replace(value_start, start + line.size() - value_start, CleanText(value));
    return true;
  });
  return result;
}

std::string CleanText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  while (!text.empty()) {
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) {
      clean += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    const char c = text.front();
    if (length == 1 && c != '\n' && (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)) {
      clean += ' ';
    } else {
      clean.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return clean;
}

std::string Hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

}  // namespace crash
