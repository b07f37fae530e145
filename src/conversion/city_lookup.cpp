#include "conversion/city_lookup.h"

#include <cmath>
#include <string>

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

constexpr const char16_t* kLookup = u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG";

// A code column the server compares with the integer parameter as this program compares integers.
bool ComparesAsInteger(db::FieldType type) {
  return type == db::FieldType::kSmallint || type == db::FieldType::kInteger ||
         type == db::FieldType::kBigint;
}

// A CODIGO column every row of which reads as an integer without an error (NULL as 0).
bool ReadsAsInteger(db::FieldType type) {
  return type == db::FieldType::kSmallint || type == db::FieldType::kInteger;
}

// Whether some value of `column` can equal `code`. The query's parameter has the column's type,
// and the data layer refuses a code that type cannot hold, where the server would find no row.
bool CanEqual(const db::FieldDef& column, std::int32_t code) {
  switch (column.type) {
    case db::FieldType::kSmallint:
    case db::FieldType::kInteger:
    case db::FieldType::kBigint:
    case db::FieldType::kScaled: {
      // An integer of `length` bytes, holding the value times 10^-scale.
      const double stored = code * std::pow(10.0, -column.scale);
      const double bound = std::ldexp(1.0, 8 * static_cast<int>(column.length) - 1);
      return stored >= -bound && stored < bound;
    }
    case db::FieldType::kString:
      return std::to_string(code).size() <= column.length;  // digits: a byte each
    default:
      return true;
  }
}

}  // namespace

std::optional<std::int32_t> CityLookup::Find(std::int32_t ibge_code) {
  if (!code_column_) Start();
  if (const auto known = remembered_.find(ibge_code); known != remembered_.end()) {
    return known->second;
  }
  if (complete_) return std::nullopt;
  const std::optional<std::int32_t> city =
      CanEqual(*code_column_, ibge_code) ? Query(ibge_code) : std::nullopt;
  remembered_.emplace(ibge_code, city);
  return city;
}

void CityLookup::SetLookupText() {
  // The query serves other statements between lookups; the same text again keeps its prepared
  // statement.
  query_.SQL().Clear();
  query_.SQL().Add(kLookup);
}

void CityLookup::Start() {
  SetLookupText();
  query_.Describe();
  // Both columns exist, or the query could not be prepared.
  db::Query all(query_.Name(), query_.Db(), query_.Tx());
  all.SQL().Add(u"Select COD_CID_IBGE, CODIGO From CIDADE");
  all.Describe();
  const db::Field& code = all.Fields(0);
  const db::Field& city = all.Fields(1);
  code_column_ = code.Def();
  // Reading every row must not fail where the query, reading only the rows it returns, would not.
  if (!ComparesAsInteger(code.DataType()) || !ReadsAsInteger(city.DataType())) return;
  for (all.Open(); !all.Eof(); all.Next()) {
    // A NULL code equals nothing; a BIGINT code outside the 32-bit range equals no parameter.
    std::int32_t value = 0;
    if (code.IsNull() || !TStr::TryStrToInt(code.AsString(), value)) continue;
    remembered_.emplace(value, city.AsInteger());
  }
  complete_ = true;
}

std::optional<std::int32_t> CityLookup::Query(std::int32_t ibge_code) {
  SetLookupText();
  query_.ParamByName("COD_CID_IBG").SetAsInteger(ibge_code);
  query_.Open();
  if (query_.Eof()) return std::nullopt;
  return query_.FieldByName("CODIGO").AsInteger();
}

}  // namespace conversion
