// Call stacks in a report's words, and the checksum that tells one failure from another.
#pragma once

#include <span>
#include <string>

#include "crash/capture/stack_trace.h"

namespace crash {

// One line of a stack: "module +0x1a2b  function + 0x12  (file.cpp:42)".
std::string FormatFrame(const Frame& frame);

// Checksum of the frames as module name and module-relative offset: the same on every run of the
// same build, whatever the load addresses. Printed as 8 hex digits.
std::string StackChecksum(std::span<const Frame> frames);

}  // namespace crash
