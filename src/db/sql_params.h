// Named parameters of a statement text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ParsedSql {
  std::u16string text;             // every ":NAME" replaced by "?"
  std::vector<std::string> names;  // each name once, in the order of first use
  std::vector<int> occurrences;    // for each "?" of `text`, its index in `names`
};

// A parameter is a colon followed by letters, digits, '_' and '$'. Colons inside '...' and "..."
// and inside -- and /* */ comments are left alone.
ParsedSql ParseParams(std::u16string_view sql);

}  // namespace db
