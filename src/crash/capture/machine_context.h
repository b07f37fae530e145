// What a signal handler's context says about the interrupted thread, for the processors this
// program is built for (x86-64, AArch64); elsewhere the report goes without it.
#pragma once

#include <ucontext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace crash {

uintptr_t InstructionPointer(const ucontext_t& context);
uintptr_t StackPointer(const ucontext_t& context);

struct Register {
  const char* name;
  uint64_t value;
};

// The general registers; empty on other processors.
std::vector<Register> Registers(const ucontext_t& context);

// Whether a fault was a write, when the processor says so; "" otherwise.
std::string AccessKind(const ucontext_t& context);

}  // namespace crash
