#include "baseline/row_mapping.h"

#include <algorithm>

template class conversion::BasicMappingProgram<const baseline::SourceRow, baseline::Parameters,
                                               const baseline::CityMap>;

namespace baseline {
namespace {

using conversion::Assignment;
using conversion::Branch;
using conversion::Step;
using conversion::Value;

bool LooksUpCity(const Assignment& assignment) {
  return assignment.value.kind == Value::Kind::kCityLookup;
}

}  // namespace

std::optional<std::int32_t> CityMap::Find(std::int32_t ibge_code) const {
  const auto city = cities_.find(ibge_code);
  if (city == cities_.end()) return std::nullopt;
  return city->second;
}

bool LooksUpCities(const conversion::Mapping& mapping) {
  return std::any_of(mapping.steps.begin(), mapping.steps.end(), [](const Step& step) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) return LooksUpCity(*assignment);
    const Branch& branch = std::get<Branch>(step);
    return std::any_of(branch.when_equal.begin(), branch.when_equal.end(), LooksUpCity) ||
           std::any_of(branch.otherwise.begin(), branch.otherwise.end(), LooksUpCity);
  });
}

}  // namespace baseline
