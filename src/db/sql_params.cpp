/*
 * Rewrites named parameters as the "?" marks the server understands and records which name each
 * mark stands for. ParseParams goes through the text once, copying whole literals and comments as
 * SkipLiteral measures them, so it sees a colon only where one can start a parameter.
 */
#include "db/sql_params.h"

#include <algorithm>

namespace db {
namespace {

bool IsNameUnit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'$';
}

// The end of the quoted text or comment that starts at `start`, or `start` when none starts there.
std::size_t SkipLiteral(std::u16string_view sql, std::size_t start) {
  const char16_t unit = sql[start];
  const char16_t next = start + 1 < sql.size() ? sql[start + 1] : u'\0';
  std::size_t end = start;
  if (unit == u'\'' || unit == u'"') {
    end = sql.find(unit, start + 1);  // a doubled quote reads as two literals back to back
  } else if (unit == u'-' && next == u'-') {
    end = sql.find(u'\n', start);
  } else if (unit == u'/' && next == u'*') {
    end = sql.find(u"*/", start + 2);
    if (end != std::u16string_view::npos) ++end;
  } else {
    return start;
  }
  return end == std::u16string_view::npos ? sql.size() : end + 1;
}

}  // namespace

// "A = :X OR B = :Y OR C = :X" becomes "A = ? OR B = ? OR C = ?" with names X, Y and occurrences
// 0, 1, 0. Case counts: :x and :X are two names.
ParsedSql ParseParams(std::u16string_view sql) {
  ParsedSql parsed;
  parsed.text.reserve(sql.size());
  std::size_t pos = 0;
  while (pos < sql.size()) {
    const std::size_t literal_end = SkipLiteral(sql, pos);
    if (literal_end != pos) {
      parsed.text.append(sql.substr(pos, literal_end - pos));
      pos = literal_end;
      continue;
    }
    if (sql[pos] != u':' || pos + 1 == sql.size() || !IsNameUnit(sql[pos + 1])) {
      parsed.text += sql[pos++];
      continue;
    }
    std::size_t end = pos + 1;
    while (end < sql.size() && IsNameUnit(sql[end])) ++end;
    const std::string name(sql.begin() + static_cast<std::ptrdiff_t>(pos + 1),
                           sql.begin() + static_cast<std::ptrdiff_t>(end));
    const auto known = std::find(parsed.names.begin(), parsed.names.end(), name);
    // For a new name this is the list's current size, the index it gets from the push_back below.
    parsed.occurrences.push_back(static_cast<int>(known - parsed.names.begin()));
    if (known == parsed.names.end()) parsed.names.push_back(name);
    parsed.text += u'?';
    pos = end;
  }
  return parsed;
}

}  // namespace db
