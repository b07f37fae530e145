// The text of a failure's bug report.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "crash/capture/failure.h"

namespace crash {

// A header field a program adds to its reports (the window program: the version of Qt).
struct HeaderField {
  std::string name;
  std::string value;
};

// The whole report: the program, system and error header (with `program_fields` after the
// system's), every thread with its stack (the other threads' taken now), for a signal the
// registers, a stack dump and a disassembly, then the loaded modules, running processes and
// hardware. Registered secrets are masked. Reads /proc and signals the other threads; not for the
// thread of an event loop that must keep running.
std::string ComposeReport(const Failure& failure, std::span<const HeaderField> program_fields = {});

// What is left to say when the full report cannot be put together: the date, the version, the
// error and `reason`. Registered secrets are masked.
std::string ShortReport(const Failure& failure, std::string_view reason);

// The version of this program as bug reports give it.
std::string ProgramVersion();

// The current local date and time as bug reports give it.
std::string ReportDate();

}  // namespace crash
