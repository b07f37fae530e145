// The other threads of the process and their stacks. A thread's stack can only be taken by the
// thread itself, so each one is sent a signal whose handler runs backtrace() and hands the result
// over; a thread that does not answer (signals blocked, stopped) is listed without its stack.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace crash {

struct ThreadStack {
  pid_t id = 0;
  std::string name;   // from /proc/self/task/<id>/comm
  std::string state;  // e.g. "S (sleeping)"
  bool stack_taken = false;
  std::vector<uintptr_t> stack;  // innermost first: the interrupted instruction, then callers
};

// Installs the handler of the stack request signal. Call once, at start-up.
void InstallStackRequestHandler();

// Every thread of the process except the calling one and those in `skip`, in id order.
std::vector<ThreadStack> OtherThreadStacks(std::span<const pid_t> skip);

// The name and state of one of the process's threads.
std::string ThreadName(pid_t thread);
std::string ThreadState(pid_t thread);

// The stack of a thread that a signal interrupted at `pc`, out of a backtrace() taken in the
// handler: the frames of the handler and the signal trampoline are dropped.
std::vector<uintptr_t> StackBelowSignal(std::span<void* const> frames, uintptr_t pc);

}  // namespace crash
