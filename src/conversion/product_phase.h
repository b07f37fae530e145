// Products: ACADPROD emptied and refilled from the source's products, numbered afresh from 1;
// afterwards the target's product sequence (MST_PROX of the ACADMEST register "PRD") follows the
// last number given.
#pragma once

#include "conversion/phase.h"

namespace conversion {

const Phase& ProductPhase();

}  // namespace conversion
