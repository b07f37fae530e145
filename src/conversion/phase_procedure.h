// The procedure every phase runs through: clear the target table, open it, open the source
// select, append and map one target row per source row with a commit every kBatchSize rows, then
// the null-defaulting pass over the whole table.
#pragma once

#include <cstdint>

#include "conversion/phase.h"
#include "conversion/run_context.h"

namespace conversion {

struct PhaseResult {
  PhaseSummary summary;
  std::int32_t last_number = 0;  // the numbering counter after the loop
};

PhaseResult RunPhase(DataModule& module, const Phase& phase, RunContext& context);

}  // namespace conversion
