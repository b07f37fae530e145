// The target's city number for an IBGE municipality code, shared by the customer and supplier
// phases: the CODIGO of the first row that "Select CODIGO From CIDADE Where COD_CID_IBGE
// =:COD_CID_IBG" returns for the code, none when it returns no row.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "db/query.h"

namespace conversion {

class CityLookup {
 public:
  // `query` is a query of the target (QryKesto for the run); it must outlive the lookup.
  explicit CityLookup(db::Query& query) : query_(query) {}

  // Through the query, in its transaction. The first call asks the query itself, so a CIDADE
  // or a column the target lacks fails there with the server's error. When COD_CID_IBGE is an
  // integer column, that call also reads every (COD_CID_IBGE, CODIGO) pair of CIDADE once, in the
  // server's natural order with the first row of a code winning, as the query's scan returns it;
  // then no later call costs a scan of CIDADE, with or without an index on the code. Columns of
  // other types (a text, a NUMERIC, a DOUBLE, which the server compares in their own type) are
  // asked through the query once per distinct code.
  //
  // The answers hold for the whole run: the run never writes CIDADE and reads it in one snapshot.
  std::optional<std::int32_t> Find(std::int32_t ibge_code);

 private:
  std::optional<std::int32_t> Query(std::int32_t ibge_code);
  // Reads every pair of CIDADE when both columns are integers; false (nothing read) otherwise.
  bool ReadAllPairs();

  db::Query& query_;
  std::unordered_map<std::int32_t, std::optional<std::int32_t>> remembered_;
  bool asked_ = false;     // the query has run once
  bool complete_ = false;  // remembered_ holds every code CIDADE has: a code not in it has no row
};

}  // namespace conversion
