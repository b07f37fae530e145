// The report sections that only a fatal signal has: the processor registers, a dump of the stack
// and a disassembly of the failing code.
#pragma once

#include <ucontext.h>

#include "crash/capture/stack_trace.h"
#include "crash/report/report_text.h"

namespace crash {

// Sections "registers", "stack dump" and "disassembly". `failing` is the frame of the failing
// instruction. Registered secrets found in registers or the dumped stack are masked.
void AppendFaultDetails(ReportText& report, const ucontext_t& context, const Frame& failing);

}  // namespace crash
