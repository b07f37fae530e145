// A failure as the last-chance handling captures it: what failed, on which thread, and its stack.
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

}  // namespace crash
