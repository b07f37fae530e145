#include "crash/capture/exception_failure.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include "crash/capture/stack_trace.h"
#include "crash/capture/throw_hook.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 128;

}  // namespace

CaughtError Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return {Demangle(typeid(e).name()), e.what(), dynamic_cast<const void*>(&e), &typeid(e)};
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return {type ? Demangle(type->name()) : std::string("unknown exception"), "", nullptr, type};
  }
}

[[gnu::noinline]] std::vector<uintptr_t> CurrentStack() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  std::vector<uintptr_t> stack;
  for (int i = 1; i < count; ++i) stack.push_back(reinterpret_cast<uintptr_t>(frames[i]));
  return stack;
}

Failure FailureOfException(const CaughtError& error, std::span<const uintptr_t> handler_stack) {
  Failure failure;
  failure.error_class = error.error_class;
  failure.message = error.message;
  failure.thread = gettid();
  ThrowStack thrown;
  if (FindThrowStack(error.object, error.type, thrown)) {
    failure.stack = std::move(thrown.return_addresses);
    failure.stack_origin = "at the point of throw";
    if (thrown.thread != 0) {  // thrown on another thread, which handed the stack over
      failure.thread = thrown.thread;
      failure.thread_name = thrown.thread_name;
    }
    failure.identifying_frames = FramesBetween(failure.stack, handler_stack);
  } else {
    failure.stack.assign(handler_stack.begin(), handler_stack.end());
    failure.stack_origin = "of the handler (the throw was not recorded)";
  }
  return failure;
}

}  // namespace crash
