// Keys of rows and the first row that had each: how the pre-flight check finds a primary key
// written twice, and the check and a run without it a source key repeated.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "conversion/first_rows.h"
#include "db/field.h"
#include "funcoes/funcoes.h"

namespace conversion {

// The key values of rows, each with the first source row that had them (0: a row the target
// keeps). A key of one integer column is kept as its number, in a flat table (first_rows.h).
class RowsByKey {
 public:
  using Key = std::variant<std::int64_t, std::string>;

  // `integer`: the key is one SMALLINT or INTEGER column.
  static bool IsInteger(const std::vector<db::Field*>& fields) {
    return fields.size() == 1 && (fields[0]->DataType() == db::FieldType::kSmallint ||
                                  fields[0]->DataType() == db::FieldType::kInteger);
  }

  // The current values of `fields` (the key's columns, in any dataset with those columns).
  static Key KeyOf(const std::vector<db::Field*>& fields, bool integer) {
    if (integer) return std::int64_t{fields[0]->IsNull() ? INT64_MIN : fields[0]->AsInteger()};
    std::string key;
    for (const db::Field* field : fields) {
      key += TStr::ToUtf8(field->AsString());
      key += '\x1f';
    }
    return key;
  }

  // The row that had `key` first: `row` when none did before.
  long long FirstRow(const Key& key, long long row) {
    if (const auto* number = std::get_if<std::int64_t>(&key)) {
      return integers_.FirstRow(
          *number == INT64_MIN ? std::nullopt
                               : std::optional<std::int32_t>(static_cast<std::int32_t>(*number)),
          row);
    }
    return texts_.try_emplace(std::get<std::string>(key), row).first->second;
  }

 private:
  FirstRowsByInteger integers_;
  std::unordered_map<std::string, long long> texts_;
};

}  // namespace conversion
