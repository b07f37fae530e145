// Customers: ACADCLIE emptied but for customer 1 (and any CODIGO below it or NULL), then one
// customer per source customer and address, numbered from 2.
#pragma once

#include "conversion/phase.h"

namespace conversion {

const Phase& CustomerPhase();

}  // namespace conversion
