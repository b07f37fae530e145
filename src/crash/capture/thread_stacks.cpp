#include "crash/capture/thread_stacks.h"

#include <dirent.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "crash/capture/machine_context.h"
#include "crash/capture/system_info.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 64;
constexpr int kAnswerWaitMs = 200;

int StackRequestSignal() {
  return SIGRTMIN + 7;
}

// One request at a time. `requested` holds the thread asked; its handler claims the request by
// turning it negative before it writes `frames`, so that a late answer to an abandoned request
// never writes into the next one.
std::mutex request_mutex;
std::atomic<pid_t> requested{0};
std::atomic<int> answered_count{-1};
void* answered_frames[kMaxFrames];
uintptr_t answered_pc = 0;

void OnStackRequest(int, siginfo_t*, void* context) {
  const int saved_errno = errno;
  const pid_t self = gettid();
  pid_t expected = self;
  if (requested.compare_exchange_strong(expected, -self)) {
    answered_pc = InstructionPointer(*static_cast<ucontext_t*>(context));
    answered_count.store(backtrace(answered_frames, kMaxFrames), std::memory_order_release);
  }
  errno = saved_errno;
}

void SleepOneMillisecond() {
  timespec pause{0, 1'000'000};
  nanosleep(&pause, nullptr);
}

ThreadStack TakeStack(pid_t thread) {
  ThreadStack result;
  result.id = thread;
  result.name = ThreadName(thread);
  result.state = ThreadState(thread);
  std::lock_guard lock(request_mutex);
  answered_count.store(-1);
  requested.store(thread);
  if (syscall(SYS_tgkill, getpid(), thread, StackRequestSignal()) == 0) {
    for (int waited = 0; waited < kAnswerWaitMs && answered_count.load() < 0; ++waited) {
      SleepOneMillisecond();
    }
  }
  // A handler that claimed the request is about to answer: wait for it.
  if (requested.exchange(0) == -thread) {
    while (answered_count.load(std::memory_order_acquire) < 0) SleepOneMillisecond();
    result.stack_taken = true;
    result.stack = StackBelowSignal(
        std::span<void* const>(answered_frames, static_cast<size_t>(answered_count.load())),
        answered_pc);
  }
  return result;
}

}  // namespace

void InstallStackRequestHandler() {
  struct sigaction action {};
  action.sa_sigaction = OnStackRequest;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(StackRequestSignal(), &action, nullptr);
}

std::vector<ThreadStack> OtherThreadStacks(std::span<const pid_t> skip) {
  std::vector<pid_t> threads;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) {
      const long id = std::strtol(entry->d_name, nullptr, 10);
      if (id > 0) threads.push_back(static_cast<pid_t>(id));
    }
    closedir(tasks);
  }
  std::sort(threads.begin(), threads.end());
  std::vector<ThreadStack> stacks;
  for (pid_t thread : threads) {
    if (thread == gettid() || std::find(skip.begin(), skip.end(), thread) != skip.end()) continue;
    stacks.push_back(TakeStack(thread));
  }
  return stacks;
}

std::string ThreadName(pid_t thread) {
  std::string name =
      ReadTextFile("/proc/self/task/" + std::to_string(thread) + "/comm").value_or("");
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::string ThreadState(pid_t thread) {
  const auto stat = ReadTextFile("/proc/self/task/" + std::to_string(thread) + "/stat");
  if (!stat) return "gone";
  const size_t name_end = stat->rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat->size()) return "unknown";
  switch ((*stat)[name_end + 2]) {
    case 'R':
      return "R (running)";
    case 'S':
      return "S (sleeping)";
    case 'D':
      return "D (waiting for the disk)";
    case 'T':
      return "T (stopped)";
    case 't':
      return "t (stopped by a debugger)";
    case 'Z':
      return "Z (zombie)";
    case 'I':
      return "I (idle)";
    default:
      return std::string(1, (*stat)[name_end + 2]);
  }
}

std::vector<uintptr_t> StackBelowSignal(std::span<void* const> frames, uintptr_t pc) {
  const auto at = std::find(frames.begin(), frames.end(), reinterpret_cast<void*>(pc));
  if (at == frames.end()) return {pc};
  std::vector<uintptr_t> stack;
  for (auto frame = at; frame != frames.end(); ++frame) {
    stack.push_back(reinterpret_cast<uintptr_t>(*frame));
  }
  return stack;
}

}  // namespace crash
