// Customers: ACADCLIE emptied but for customer 1 (and any CODIGO below it or NULL), then one
// customer per source customer and address, numbered from 2.
#pragma once

#include "conversion/city_lookup.h"
#include "conversion/phase.h"

namespace conversion {

// `cities` must outlive the phase.
Phase CustomerPhase(CityLookup& cities);

}  // namespace conversion
