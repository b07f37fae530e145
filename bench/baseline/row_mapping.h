// A phase's mapping table (conversion/mapping.h) run by the converter's own interpreter
// (conversion/mapping_program.h) over the baseline's rows: values read from the source cursor's
// row buffer and written straight into the INSERT's parameters, the cities answered from CIDADE
// read once.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "baseline/parameters.h"
#include "baseline/source_row.h"
#include "conversion/mapping.h"
#include "conversion/mapping_program.h"

namespace baseline {

// IBGE code -> CODIGO of the target's CIDADE, the first row of a code winning.
class CityMap {
 public:
  // Keeps the first city of a code.
  void Add(std::int32_t ibge_code, std::int32_t city) { cities_.emplace(ibge_code, city); }
  std::optional<std::int32_t> Find(std::int32_t ibge_code) const;

 private:
  std::unordered_map<std::int32_t, std::int32_t> cities_;
};

// True when some row of `mapping` looks a city up.
bool LooksUpCities(const conversion::Mapping& mapping);

// A column that the source or the target lacks fails the first row that needs it, with the
// std::runtime_error of SourceRow::FieldByName or Parameters::FieldByName. The parameters must
// be all NULL when a row's Run starts.
using RowMapping = conversion::BasicMappingProgram<const SourceRow, Parameters, const CityMap>;

}  // namespace baseline

extern template class conversion::BasicMappingProgram<
    const baseline::SourceRow, baseline::Parameters, const baseline::CityMap>;
