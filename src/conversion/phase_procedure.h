// The procedure every phase runs through: clear the target table, open it, open the source
// select, append and map one target row per source row with a commit every kBatchSize rows, then
// the null-defaulting pass over the whole table.
#pragma once

#include <cstdint>

#include "conversion/city_lookup.h"
#include "conversion/data_module.h"
#include "conversion/phase.h"
#include "conversion/run_context.h"

namespace conversion {

struct PhaseResult {
  PhaseSummary summary;
  std::int32_t last_number = 0;  // the numbering counter after the loop
};

// `cities` serves the mapping's city lookups; it may be shared by the phases of one run.
PhaseResult RunPhase(DataModule& module, const Phase& phase, CityLookup& cities,
                     RunContext& context);

}  // namespace conversion
