#include "app/crash/throw_hook.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdlib>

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

// Inlined, so that frame 0 of the backtrace is in __cxa_throw whatever the optimisation.
[[gnu::always_inline]] inline void RecordThrow(void* object, std::type_info* type) {
  ThrowRecord& record = ring.records[ring.next % kRingSize];
  ++ring.next;
  record.object = object;
  record.type = type;
  record.frame_count = backtrace(record.frames, kMaxFrames);
}

}  // namespace

bool FindThrowStack(const void* object, const std::type_info* type, ThrowStack& stack) {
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
