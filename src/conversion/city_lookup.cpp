#include "conversion/city_lookup.h"

#include "funcoes/funcoes.h"

namespace conversion {

void CityLookup::Assign(const char* target_column) {
  const std::int32_t ibge_code =
      TStr::StrToIntDef(module_.QryNorva.FieldByName("COD_IBGE").AsString(), 0);
  module_.TblKesto.FieldByName(target_column).SetAsInteger(Lookup(ibge_code));
}

std::int32_t CityLookup::Lookup(std::int32_t ibge_code) {
  if (const auto known = remembered_.find(ibge_code); known != remembered_.end()) {
    return known->second;
  }
  db::Query& query = module_.QryKesto;
  query.Close();
  query.SQL().Clear();
  // Same text every time: the query keeps its prepared statement.
  query.SQL().Add(u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG");
  query.ParamByName("COD_CID_IBG").SetAsInteger(ibge_code);
  query.Open();
  const std::int32_t city = query.FieldByName("CODIGO").AsInteger();  // 0 when no row
  remembered_.emplace(ibge_code, city);
  return city;
}

}  // namespace conversion
