// The Norva (source) and Kesto (target) schemas of the demo databases, as DDL statements. The
// converter creates no schema; these serve the demo, the benchmark and the tests.
#pragma once

#include <string>
#include <vector>

namespace demo {

// Dialect 1, character set WIN1252.
const std::vector<std::string>& NorvaSchema();
// Dialect 3, character set WIN1252; includes ACADMEST's registers, customer 1 and no cities.
const std::vector<std::string>& KestoSchema();

// What a real Kesto database may lack that the demo schema has.
struct KestoShape {
  bool city_code_index = true;       // IX_CIDADE_IBGE, CIDADE's index on COD_CID_IBGE
  bool customer_primary_key = true;  // ACADCLIE's primary key on CODIGO
};
// KestoSchema() without what `shape` leaves out.
std::vector<std::string> KestoSchema(const KestoShape& shape);

}  // namespace demo
