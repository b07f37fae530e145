// The target's city number for an IBGE municipality code, shared by the customer and supplier
// phases: the CODIGO of the first row that "Select CODIGO From CIDADE Where COD_CID_IBGE
// =:COD_CID_IBG" returns for the code, read as integer; none when it returns no row.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "db/field.h"
#include "db/query.h"

namespace conversion {

class CityLookup {
 public:
  // `query` is a query of the target (QryKesto for the run); it must outlive the lookup.
  explicit CityLookup(db::Query& query) : query_(query) {}

  // Through the query, in its transaction. The first call prepares the query itself, so a CIDADE
  // or a column the target lacks fails there with the server's error. When COD_CID_IBGE is an
  // integer column and CODIGO one that every row reads as integer, that call also reads every
  // (COD_CID_IBGE, CODIGO) pair of CIDADE once, in the server's natural order with the first row
  // of a code winning, as the query's scan returns it; then no call costs a scan of CIDADE, with
  // or without an index on the code. Otherwise (a text, a scaled NUMERIC, a DOUBLE code, which
  // the server compares in their own type, or a CODIGO of another type) each distinct code is
  // asked through the query once. A code that no value of the code column can equal (beyond a
  // SMALLINT, longer than a text column), which the query's parameter would refuse, has none.
  //
  // The answers hold for the whole run: the run never writes CIDADE and reads it in one snapshot.
  std::optional<std::int32_t> Find(std::int32_t ibge_code);

 private:
  // Prepares the query and learns the code column; reads every pair of CIDADE when both columns
  // are integers.
  void Start();
  void SetLookupText();
  std::optional<std::int32_t> Query(std::int32_t ibge_code);

  db::Query& query_;
  std::optional<db::FieldDef> code_column_;  // COD_CID_IBGE, once started
  std::unordered_map<std::int32_t, std::optional<std::int32_t>> remembered_;
  bool complete_ = false;  // remembered_ holds every code CIDADE has: a code not in it has no row
};

}  // namespace conversion
