// Products: ACADPROD emptied and refilled from the source's products, numbered afresh from 1;
// afterwards the target's product sequence follows the last number given.
#pragma once

#include <cstdint>

#include "conversion/data_module.h"
#include "conversion/phase.h"
#include "conversion/run_context.h"
#include "db/transaction.h"

namespace conversion {

const Phase& ProductPhase();

// The product sequence update: its statement, and the ACADMEST register it sets.
inline constexpr const char16_t* kSequenceUpdate =
    u"UPDATE ACADMEST SET MST_PROX=:MST_PROX WHERE MST_CADS=:MST_CADS";
inline constexpr const char16_t* kProductSequenceRegister = u"PRD";
// The table of that register.
inline constexpr const char* kSequenceTable = "ACADMEST";

// Commits the products, then sets MST_PROX of the ACADMEST register "PRD" to `last_number` through
// `transaction` (the run's hold on the target, TargetHold) and commits it, retaining it. A target
// without that register is left as it is.
void UpdateProductSequence(DataModule& module, db::Transaction& transaction,
                           std::int32_t last_number, RunContext& context);

}  // namespace conversion
