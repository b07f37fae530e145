// The stack of a thrown exception as it was at the throw. By the time a handler runs the stack is
// unwound, so throw_hook.cpp replaces the C++ runtime's __cxa_throw in the executable and records
// the throwing thread's return addresses in a small per-thread ring, then throws as usual.
// `throw;` and std::rethrow_exception keep the exception object, and with it its record.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "crash/registration.h"  // HandOverThrowStack

namespace crash {

struct ThrowStack {
  std::vector<uintptr_t> return_addresses;  // innermost first: the caller of __cxa_throw
  // The thread that threw, when another thread handed the stack over; 0 for this thread.
  pid_t thread = 0;
  std::string thread_name;
};

// The recorded stack of the newest throw on this thread of the exception object at `object`
// (the most derived object), or, when `object` is null, of the newest throw of type `type`; or of
// one handed over by the thread that threw it. False when no throw of it was recorded (thrown on
// another thread that did not hand it over, or too many throws since).
bool FindThrowStack(const void* object, const std::type_info* type, ThrowStack& stack);

// Loads what the first backtrace() would load (the unwinder), so that recording a throw or
// taking a stack in a signal handler never has to.
void PrepareBacktrace();

}  // namespace crash
