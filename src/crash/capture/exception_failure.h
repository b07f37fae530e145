// From a caught exception to the failure a bug report describes.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "crash/capture/failure.h"

namespace crash {

struct CaughtError {
  std::string error_class;               // demangled dynamic type
  std::string message;                   // what(), "" for an exception that is no std::exception
  const void* object = nullptr;          // the exception object; null when unknown
  const std::type_info* type = nullptr;  // its dynamic type; null when unknown
};

CaughtError Describe(const std::exception_ptr& error);

// The caller's stack, innermost first: return addresses from its caller on.
std::vector<uintptr_t> CurrentStack();

// The failure of `error` for a handler whose own stack is `handler_stack` (CurrentStack() in the
// handler): the stack at the point of throw when it was recorded on this thread, identified by
// the frames between the throw and the handler; otherwise the handler's stack.
Failure FailureOfException(const CaughtError& error, std::span<const uintptr_t> handler_stack);

}  // namespace crash
