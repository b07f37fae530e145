#include "crash/capture/throw_hook.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include "crash/capture/thread_stacks.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 64;
constexpr size_t kRingSize = 8;  // throws an exception outlives: nested and translated ones

struct ThrowRecord {
  const void* object;
  const std::type_info* type;
  int frame_count;
  void* frames[kMaxFrames];
};

// Trivially constructible, so thread_local costs no initialisation wrapper on each throw.
struct ThrowRing {
  std::array<ThrowRecord, kRingSize> records;
  size_t next;
};

thread_local ThrowRing ring;

// Stacks handed over between threads: few (one per failed run), kept until pushed out.
constexpr size_t kHandedOverKept = 8;
std::mutex handed_over_mutex;
std::deque<std::pair<const void*, ThrowStack>> handed_over;

// Inlined, so that frame 0 of the backtrace is in __cxa_throw whatever the optimisation.
[[gnu::always_inline]] inline void RecordThrow(void* object, std::type_info* type) {
  ThrowRecord& record = ring.records[ring.next % kRingSize];
  ++ring.next;
  record.object = object;
  record.type = type;
  record.frame_count = backtrace(record.frames, kMaxFrames);
}

bool FindOwnThrowStack(const void* object, const std::type_info* type, ThrowStack& stack) {
  const size_t count = std::min(ring.next, kRingSize);
  for (size_t age = 1; age <= count; ++age) {
    const ThrowRecord& record = ring.records[(ring.next - age) % kRingSize];
    const bool match = object ? record.object == object
                              : type != nullptr && record.type != nullptr && *record.type == *type;
    if (!match) continue;
    // Frame 0 is inside __cxa_throw below; the stack starts at its caller.
    stack.return_addresses.clear();
    for (int i = 1; i < record.frame_count; ++i) {
      stack.return_addresses.push_back(reinterpret_cast<uintptr_t>(record.frames[i]));
    }
    return true;
  }
  return false;
}

// The most derived object of the exception in `error`, or null for one not derived from
// std::exception.
const void* ExceptionObject(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return dynamic_cast<const void*>(&e);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool FindThrowStack(const void* object, const std::type_info* type, ThrowStack& stack) {
  if (FindOwnThrowStack(object, type, stack)) return true;
  if (object == nullptr) return false;
  const std::lock_guard lock(handed_over_mutex);
  for (auto entry = handed_over.rbegin(); entry != handed_over.rend(); ++entry) {
    if (entry->first != object) continue;
    stack = entry->second;
    return true;
  }
  return false;
}

void HandOverThrowStack(const std::exception_ptr& error) {
  const void* object = ExceptionObject(error);
  ThrowStack stack;
  if (object == nullptr || !FindOwnThrowStack(object, nullptr, stack)) return;
  stack.thread = gettid();
  stack.thread_name = ThreadName(stack.thread);
  const std::lock_guard lock(handed_over_mutex);
  handed_over.emplace_back(object, std::move(stack));
  if (handed_over.size() > kHandedOverKept) handed_over.pop_front();
}

void PrepareBacktrace() {
  void* frames[2];
  backtrace(frames, 2);
}

}  // namespace crash

// Defined in the executable (this library is static), so it takes the place of libstdc++'s for
// every throw in the process, shared libraries included.
extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destructor)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  static const auto real_throw = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  crash::RecordThrow(object, type);
  if (real_throw == nullptr) std::abort();
  real_throw(object, type, destructor);
  __builtin_unreachable();
}
