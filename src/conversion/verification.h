// The verification of a finished run: the target compared, row by row by key, with what the
// mapping gives from the source now. Nothing is written to either database; both are read in
// read-only transactions.
#pragma once

#include <vector>

#include "conversion/data_module.h"
#include "conversion/findings.h"
#include "conversion/run_context.h"

namespace conversion {

// How many differences stderr and the window list; the findings report has them all.
inline constexpr std::size_t kListedDifferences = 20;

struct VerifyResult {
  long long rows_equal = 0;   // target rows equal to their expected row, MST_PROX of "PRD" included
  long long differences = 0;  // rows missing or extra, and columns that differ
  // The first kListedDifferences differences (kMissing, kExtra, kDiffers), in the report's order.
  std::vector<Finding> listed;
  bool Equal() const { return differences == 0; }
};

// Compares the target of `module` (connected) with the source as the run converts it now. The
// expected rows are those the pre-flight check maps (CheckData: the same mapping tables and
// interpreter as the run), without the rows it finds failing, which a run without them leaves out
// and a run with them cannot have written; a NULL the mapping leaves gets the neutral value of its
// column, as the defaulting pass gives it. The rows the clearing statement keeps are not compared.
// Read-only columns (computed by the server) are not compared. Every difference goes to
// `findings` (when given) with kinds kMissing, kExtra and kDiffers, by phase, the missing rows
// last; the
// progress goes to the context's observer as the check's does (CheckProgress). A requested stop
// ends the verification with RunStopped.
VerifyResult VerifyTarget(DataModule& module, RunContext& context, FindingsSink* findings);

}  // namespace conversion
