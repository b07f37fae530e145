// --verify and --verify-after: the target compared with what the conversion gives from the source,
// the differences on stderr and in the findings report.
#pragma once

#include "conversion/data_module.h"
#include "conversion/findings.h"
#include "conversion/progress.h"
#include "funcoes/interaction.h"
#include "process/stop_signals.h"

namespace cli {

// Verifies the target of `module`, the progress through `observer`. Prints "verified: N rows
// equal" on stdout, or the first differences and their count on stderr; a failure of the
// verification itself, or a stop, on stderr. Returns the exit status: 0 equal, 1 not equal or
// failed, 128 + the signal when stopped.
int VerifyAndReport(conversion::DataModule& module, Interaction& ui,
                    conversion::RunObserver& observer, process::StopSignals& stop_signals,
                    conversion::FindingsSink* findings);

}  // namespace cli
