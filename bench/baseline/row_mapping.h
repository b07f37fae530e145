// A phase's mapping table (conversion/mapping.h) applied the baseline's way: every column looked up
// once, then each row's values read from the source row, passed through the table's text rules
// (TStr) and written straight into the INSERT's parameters.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "baseline/parameters.h"
#include "baseline/source_row.h"
#include "conversion/mapping.h"
#include "funcoes/funcoes.h"

namespace baseline {

// IBGE code -> CODIGO of the target's CIDADE, the first row of a code winning.
using CityMap = std::unordered_map<std::int32_t, std::int32_t>;

// True when some row of `mapping` looks a city up.
bool LooksUpCities(const conversion::Mapping& mapping);

class RowMapping {
 public:
  // Every column of both branches of a branch is looked up here: a column that the source or the
  // target lacks is a std::runtime_error before the first row. The arguments must outlive the
  // mapping; `cities` is read only by city lookups.
  RowMapping(const conversion::Mapping& mapping, const SourceRow& source, Parameters& target,
             const db::CodePage& target_code_page, const CityMap& cities);
  RowMapping(const RowMapping&) = delete;
  RowMapping& operator=(const RowMapping&) = delete;

  // Assigns the parameters, all NULL on entry, from the source's current row in the table's order.
  void Map(std::int32_t number);

 private:
  struct Slot {
    const conversion::Assignment* assignment;
    const db::Field* source;  // nullptr for a constant or the counter
    int target;
  };
  struct BranchSlots {
    const conversion::Branch* branch;
    const db::Field* test;
    std::vector<Slot> when_equal;
    std::vector<Slot> otherwise;
  };

  Slot Resolve(const conversion::Assignment& assignment) const;
  std::vector<Slot> Resolve(const std::vector<conversion::Assignment>& assignments) const;
  void Assign(const Slot& slot, std::int32_t number);
  std::u16string ApplyRules(std::u16string text, const std::vector<conversion::Rule>& rules) const;

  const SourceRow& source_;
  Parameters& target_;
  const CityMap& cities_;
  TStr::CanStore can_store_;
  std::vector<std::variant<Slot, BranchSlots>> steps_;
};

}  // namespace baseline
