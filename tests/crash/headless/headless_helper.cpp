// A program without a window that fails on purpose, for the tests of the converter's handling:
//   headless_helper <failure> <report file>
// <failure> is throw (a std::logic_error that main reports as a program error and exits 1),
// terminate (an exception thrown where nothing may throw) or segv. Its password
// "quilbonza-7731" is registered as a secret and is part of every error message.
#include <stdexcept>
#include <string>

#include "crash/headless.h"

namespace {

constexpr const char* kSecret = "quilbonza-7731";

[[gnu::noinline]] void CheckInvariant() {
  throw std::logic_error(std::string("invariant broken after login with ") + kSecret);
}

[[gnu::noinline]] void CheckWithoutExceptions() noexcept {
  CheckInvariant();
}

[[gnu::noinline]] void WriteThroughNull() {
  volatile int* volatile pointer = nullptr;
  *pointer = 42;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  crash::InstallHeadless({argv[2]});
  crash::RegisterSecret(kSecret);
  const std::string failure = argv[1];
  try {
    if (failure == "throw") CheckInvariant();
    if (failure == "terminate") CheckWithoutExceptions();
    if (failure == "segv") WriteThroughNull();
  } catch (...) {
    crash::ReportProgramError(std::current_exception());
    return 1;
  }
  return 0;
}
