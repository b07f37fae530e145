// Suppliers: ACADFORN emptied, then one supplier per source manufacturer or supplier, under its
// source number, its documents placed by person type.
#pragma once

#include "conversion/phase.h"

namespace conversion {

const Phase& SupplierPhase();

}  // namespace conversion
