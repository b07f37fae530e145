// The procedure every phase runs through: clear the target table, open it, open the source
// select, append and map one target row per source row with a commit every kBatchSize rows, then
// the null-defaulting pass over the whole table.
#pragma once

#include <cstdint>
#include <vector>

#include "conversion/city_lookup.h"
#include "conversion/data_module.h"
#include "conversion/findings.h"
#include "conversion/phase.h"
#include "conversion/run_context.h"
#include "db/error.h"

namespace conversion {

struct PhaseResult {
  PhaseSummary summary;
  std::int32_t last_number = 0;  // the numbering counter after the loop
};

// What a run that checked its data first knows of a phase.
struct PhasePlan {
  long long source_rows = -1;  // from the check; -1: not checked
  // The rows to leave out, in source-row order (the rows the check found failing); none when
  // null. Each is reported to `findings` as kSkipped, with its key and column, when the run
  // passes it.
  const FailingRowSet* skipped = nullptr;
  // Receives the skipped rows; in a run that was not checked (source_rows -1), what the rules did
  // to the rows written, as the check would have reported it (run_findings.h).
  FindingsSink* findings = nullptr;
};

// The source changed between the check and the run: a row to leave out is not the row the check
// found. Nothing of the phase after its clearing has been written past that row.
class SourceChanged : public db::Error {
 public:
  using db::Error::Error;
};

// `cities` serves the mapping's city lookups; it may be shared by the phases of one run. A stop
// requested before the phase clears its table ends it with RunStopped, the table untouched.
PhaseResult RunPhase(DataModule& module, const Phase& phase, CityLookup& cities,
                     RunContext& context, const PhasePlan& plan = {});

// The phase's after-step, when it has one, right after RunPhase gave `result`: a commit-retaining
// of the target transaction, which makes the phase's last rows and its defaulting permanent, then
// the sequence update with the numbering counter's last value through `hold` (the transaction of
// the run's hold on the target, the one that may write the sequence's table: TargetHold), itself
// committed retaining. An update that matches no row changes nothing.
void RunAfterStep(DataModule& module, const Phase& phase, const PhaseResult& result,
                  db::Transaction& hold, RunContext& context);

}  // namespace conversion
