// The report sections about the machine: "modules" (load address, file, GNU build-id),
// "processes" (pid and name) and "hardware" (processors, memory).
#pragma once

#include "crash/report/report_text.h"

namespace crash {

void AppendModules(ReportText& report);
void AppendProcesses(ReportText& report);
void AppendHardware(ReportText& report);

}  // namespace crash
