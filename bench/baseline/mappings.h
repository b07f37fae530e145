// The three phases of the run as the baseline performs them: the same selects, column mappings and
// text rules as the converter.
#pragma once

#include "baseline/phase.h"

namespace baseline {

PhaseDefinition ProductPhase();
// `cities` is read once per phase (LoadCities) and must outlive the phase.
PhaseDefinition CustomerPhase(const CityMap& cities);
PhaseDefinition SupplierPhase(const CityMap& cities);

}  // namespace baseline
