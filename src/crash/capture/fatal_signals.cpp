#include "crash/capture/fatal_signals.h"

#include <execinfo.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <exception>

#include "crash/capture/exception_failure.h"
#include "crash/capture/machine_context.h"
#include "crash/capture/thread_stacks.h"

namespace crash {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAlternateStackSize = 1 << 20;
constexpr int kMaxFrames = 64;

std::atomic<FatalHandler> fatal_handler{nullptr};
// Set by the first fatal failure: any later one ends the process at once.
std::atomic<bool> fatal_entered{false};

[[noreturn]] void DieBy(int signal_number) {
  signal(signal_number, SIG_DFL);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

std::string Address(uintptr_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIxPTR, address);
  return text;
}

const char* SignalName(int number) {
  switch (number) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    default:
      return "SIGABRT";
  }
}

std::string SignalMessage(int number, const siginfo_t& info, const ucontext_t& context) {
  if (info.si_code <= 0) {
    return std::string(SignalName(number)) + " sent by process " + std::to_string(info.si_pid);
  }
  const std::string address = Address(reinterpret_cast<uintptr_t>(info.si_addr));
  switch (number) {
    case SIGSEGV: {
      const std::string access = AccessKind(context);
      return "segmentation fault: " + (access.empty() ? "access" : access) + " of address " +
             address + (info.si_code == SEGV_ACCERR ? " (not allowed)" : " (not mapped)");
    }
    case SIGBUS:
      return "bus error at address " + address;
    case SIGFPE:
      return std::string(info.si_code == FPE_INTDIV   ? "integer division by zero"
                         : info.si_code == FPE_INTOVF ? "integer overflow"
                                                      : "floating-point error") +
             " at " + address;
    case SIGILL:
      return "illegal instruction at " + address;
    default:
      return "the program was aborted";
  }
}

void HandOver(const Failure& failure) {
  if (const FatalHandler handler = fatal_handler.load()) handler(failure);
}

void OnFatalSignal(int number, siginfo_t* info, void* raw_context) {
  if (fatal_entered.exchange(true)) DieBy(number);
  const auto& context = *static_cast<const ucontext_t*>(raw_context);
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);

  Failure failure;
  failure.error_class = SignalName(number);
  failure.message = SignalMessage(number, *info, context);
  failure.thread = gettid();
  failure.stack = StackBelowSignal(std::span<void* const>(frames, static_cast<size_t>(count)),
                                   InstructionPointer(context));
  failure.first_frame_exact = true;
  failure.stack_origin = "at the fault";
  failure.signal = SignalDetails{number, context};
  HandOver(failure);
  DieBy(number);
}

[[noreturn]] void OnTerminate() {
  if (fatal_entered.exchange(true)) DieBy(SIGABRT);
  const std::vector<uintptr_t> handler_stack = CurrentStack();
  Failure failure;
  if (const std::exception_ptr error = std::current_exception()) {
    failure = FailureOfException(Describe(error), handler_stack);
  } else {
    failure.error_class = "std::terminate";
    failure.message = "terminate called without an active exception";
    failure.thread = gettid();
    failure.stack = handler_stack;
    failure.stack_origin = "at the call of std::terminate";
  }
  HandOver(failure);
  DieBy(SIGABRT);
}

}  // namespace

void InstallFatalHandlers(FatalHandler handler) {
  fatal_handler = handler;
  void* stack = mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackSize;
    sigaltstack(&alternate, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int number : kFatalSignals) sigaction(number, &action, nullptr);
  std::set_terminate(OnTerminate);
}

}  // namespace crash
