#include "conversion/check_condition.h"

#include <algorithm>

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsNameChar(char16_t c) {
  return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

std::string UpperAscii(std::u16string_view text) {
  std::string upper;
  for (const char16_t c : text) {
    upper += static_cast<char>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
  }
  return upper;
}

// A name as the catalogue stores it, read at `at`: an unquoted name in upper case, a quoted one as
// written. `end` is set past it; nothing when no name starts there.
std::optional<std::string> ReadName(std::u16string_view text, std::size_t at, std::size_t& end) {
  if (at >= text.size()) return std::nullopt;
  if (text[at] == u'"') {
    std::u16string name;
    std::size_t i = at + 1;
    for (; i < text.size(); ++i) {
      if (text[i] != u'"') {
        name += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == u'"') {
        name += u'"';
        ++i;
      } else {
        break;
      }
    }
    if (i >= text.size()) return std::nullopt;  // unterminated
    end = i + 1;
    return TStr::ToUtf8(name);
  }
  if (!IsLetter(text[at])) return std::nullopt;
  std::size_t i = at;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  end = i;
  return UpperAscii(text.substr(at, i - at));
}

std::size_t SkipSpace(std::u16string_view text, std::size_t at) {
  while (at < text.size() &&
         (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r')) {
    ++at;
  }
  return at;
}

// The end of a string literal starting at `at` ('...' with '' inside, or q'<...>').
std::optional<std::size_t> LiteralEnd(std::u16string_view text, std::size_t at) {
  if (text[at] == u'\'') {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] != u'\'') continue;
      if (i + 1 < text.size() && text[i + 1] == u'\'') {
        ++i;
        continue;
      }
      return i + 1;
    }
    return std::nullopt;
  }
  // q'{...}': the closing delimiter pairs the opening one, or repeats it.
  if (at + 2 >= text.size()) return std::nullopt;
  const char16_t open = text[at + 2];
  const char16_t close = open == u'('   ? u')'
                         : open == u'[' ? u']'
                         : open == u'{' ? u'}'
                         : open == u'<' ? u'>'
                                        : open;
  for (std::size_t i = at + 3; i + 1 < text.size(); ++i) {
    if (text[i] == close && text[i + 1] == u'\'') return i + 2;
  }
  return std::nullopt;
}

}  // namespace

std::u16string QuotedName(const std::string& name) {
  std::u16string quoted = u"\"";
  for (const char16_t c : TStr::FromUtf8(name)) {
    quoted += c;
    if (c == u'"') quoted += u'"';
  }
  return quoted + u"\"";
}

std::u16string ColumnParameter(const std::string& table, const std::string& column, int index) {
  return u"CAST(:N2K_P" + TStr::FromUtf8(std::to_string(index)) + u" AS TYPE OF COLUMN " +
         QuotedName(table) + u"." + QuotedName(column) + u")";
}

std::optional<RowCondition> RewriteCheck(std::u16string_view source, const std::string& table,
                                         const std::vector<std::string>& columns,
                                         const std::string& domain_column) {
  std::size_t at = SkipSpace(source, 0);
  std::size_t end = 0;
  const std::optional<std::string> keyword = ReadName(source, at, end);
  if (!keyword || *keyword != "CHECK" || source[at] == u'"') return std::nullopt;
  if (!domain_column.empty() &&
      std::find(columns.begin(), columns.end(), domain_column) == columns.end()) {
    return std::nullopt;
  }
  at = end;

  const auto is_column = [&](const std::string& name) {
    if (!domain_column.empty()) return false;
    return std::find(columns.begin(), columns.end(), name) != columns.end();
  };
  RowCondition condition;
  const auto parameter = [&](const std::string& column) {
    const auto number = std::find(columns.begin(), columns.end(), column) - columns.begin();
    condition.sql += ColumnParameter(table, column, static_cast<int>(number));
    condition.columns.push_back(column);
  };
  while (at < source.size()) {
    const char16_t c = source[at];
    // Comments and literals as they stand.
    if (c == u'-' && at + 1 < source.size() && source[at + 1] == u'-') {
      end = source.find(u'\n', at);
      end = end == std::u16string_view::npos ? source.size() : end;
    } else if (c == u'/' && at + 1 < source.size() && source[at + 1] == u'*') {
      end = source.find(u"*/", at + 2);
      if (end == std::u16string_view::npos) return std::nullopt;
      end += 2;
    } else if (c == u'\'' ||
               ((c == u'q' || c == u'Q') && at + 1 < source.size() && source[at + 1] == u'\'')) {
      const std::optional<std::size_t> literal_end = LiteralEnd(source, at);
      if (!literal_end) return std::nullopt;
      end = *literal_end;
    } else if (c >= u'0' && c <= u'9') {
      end = at;
      while (end < source.size() && (IsNameChar(source[end]) || source[end] == u'.')) ++end;
    } else if (c == u'_' || c == u':') {
      // A character set introducer (_WIN1252 'x'), or a parameter the condition cannot have.
      if (c == u':') return std::nullopt;
      end = at + 1;
      while (end < source.size() && IsNameChar(source[end])) ++end;
    } else if (const std::optional<std::string> name = ReadName(source, at, end)) {
      const bool quoted = c == u'"';
      if (!quoted && (*name == "SELECT" || *name == "NEW" || *name == "OLD")) return std::nullopt;
      std::size_t after = SkipSpace(source, end);
      if (after < source.size() && source[after] == u'.') {
        // Only the table itself may qualify a column.
        if (*name != table || !domain_column.empty()) return std::nullopt;
        std::size_t column_end = 0;
        const std::optional<std::string> column =
            ReadName(source, SkipSpace(source, after + 1), column_end);
        if (!column || !is_column(*column)) return std::nullopt;
        parameter(*column);
        at = column_end;
        continue;
      }
      const bool called = after < source.size() && source[after] == u'(';
      if (!domain_column.empty() && !quoted && *name == "VALUE") {
        parameter(domain_column);
        at = end;
        continue;
      }
      if (!called && is_column(*name)) {
        parameter(*name);
        at = end;
        continue;
      }
    } else {
      if (c == u'"') return std::nullopt;  // an unterminated quoted name
      end = at + 1;
    }
    condition.sql += source.substr(at, end - at);
    at = end;
  }
  return condition;
}

}  // namespace conversion
