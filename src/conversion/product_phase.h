// Products: ACADPROD emptied and refilled from the source's products, numbered afresh from 1;
// afterwards the target's product sequence (MST_PROX of the ACADMEST register "PRD") follows the
// last number given.
#pragma once

#include "conversion/phase.h"

namespace conversion {

const Phase& ProductPhase();

// The table of the product sequence's register: the run's hold on the target reserves it
// (TargetHold).
inline constexpr const char* kSequenceTable = "ACADMEST";

}  // namespace conversion
