// A failure and the text of its bug report.
#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crash {

struct SignalDetails {
  int number = 0;
  ucontext_t context{};  // a copy of the handler's, for the registers and the failing instruction
};

struct Failure {
  std::string error_class;  // a demangled C++ class, or the signal's name
  std::string message;
  pid_t thread = 0;         // the failing thread
  std::string thread_name;  // "" to read it from the running thread
  // The failing thread's stack, innermost first: return addresses, except that the first one is
  // the failing instruction when `first_frame_exact`.
  std::vector<uintptr_t> stack;
  bool first_frame_exact = false;
  std::string stack_origin;  // how the stack was taken, e.g. "at the point of throw"
  // How many leading frames identify the failure (the stack checksum); the whole stack when 0.
  size_t identifying_frames = 0;
  std::optional<SignalDetails> signal;
};

// The whole report: the program, system and error header, every thread with its stack (the other
// threads' taken now), for a signal the registers, a stack dump and a disassembly, then the
// loaded modules, running processes and hardware. Registered secrets are masked. Reads /proc and
// signals the other threads; not for the thread of an event loop that must keep running.
std::string ComposeReport(const Failure& failure);

// The version of this program as bug reports give it.
std::string ProgramVersion();

// The current local date and time as bug reports give it.
std::string ReportDate();

}  // namespace crash
