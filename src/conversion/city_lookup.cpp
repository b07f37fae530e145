#include "conversion/city_lookup.h"

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

// A code column the server compares with the integer parameter as this program compares integers.
// A SMALLINT is left out: there the parameter itself refuses a code beyond its range.
bool ComparesAsInteger(db::FieldType type) {
  return type == db::FieldType::kInteger || type == db::FieldType::kBigint;
}

// A CODIGO column every row of which reads as an integer without an error (NULL as 0).
bool ReadsAsInteger(db::FieldType type) {
  return type == db::FieldType::kSmallint || type == db::FieldType::kInteger;
}

}  // namespace

std::optional<std::int32_t> CityLookup::Find(std::int32_t ibge_code) {
  if (const auto known = remembered_.find(ibge_code); known != remembered_.end()) {
    return known->second;
  }
  if (complete_) return std::nullopt;
  const std::optional<std::int32_t> city = Query(ibge_code);
  if (!asked_) {
    asked_ = true;
    complete_ = ReadAllPairs();
  }
  remembered_.emplace(ibge_code, city);
  return city;
}

std::optional<std::int32_t> CityLookup::Query(std::int32_t ibge_code) {
  db::Query& query = query_;
  query.Close();
  query.SQL().Clear();
  // Same text every time: the query keeps its prepared statement.
  query.SQL().Add(u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG");
  query.ParamByName("COD_CID_IBG").SetAsInteger(ibge_code);
  query.Open();
  if (query.Eof()) return std::nullopt;
  return query.FieldByName("CODIGO").AsInteger();
}

bool CityLookup::ReadAllPairs() {
  // Reading every row must not fail where the query, reading only the rows it returns, would not.
  if (!ReadsAsInteger(query_.FieldByName("CODIGO").DataType())) return false;
  db::Query all(query_.Name(), query_.Db(), query_.Tx());
  all.SQL().Add(u"Select COD_CID_IBGE, CODIGO From CIDADE");
  all.Open();
  const db::Field& code = all.Fields(0);
  const db::Field& city = all.Fields(1);
  if (!ComparesAsInteger(code.DataType())) return false;
  for (; !all.Eof(); all.Next()) {
    // A NULL code equals nothing; a BIGINT code outside the 32-bit range equals no parameter.
    std::int32_t value = 0;
    if (code.IsNull() || !TStr::TryStrToInt(code.AsString(), value)) continue;
    remembered_.emplace(value, city.AsInteger());
  }
  return true;
}

}  // namespace conversion
