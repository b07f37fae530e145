// Suppliers: ACADFORN emptied, then one supplier per source manufacturer or supplier, under its
// source number, its documents placed by person type.
#pragma once

#include "conversion/city_lookup.h"
#include "conversion/phase.h"

namespace conversion {

// `cities` must outlive the phase.
Phase SupplierPhase(CityLookup& cities);

}  // namespace conversion
