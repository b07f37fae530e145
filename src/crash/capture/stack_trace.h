// Call stacks resolved: module, module-relative address, function + offset, and file:line where
// the debug information has them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace crash {

struct Frame {
  uintptr_t address = 0;        // as taken: a return address, or the failing instruction
  std::string module;           // file name of the module, "" when no module holds the address
  uintptr_t module_offset = 0;  // of the looked-up address from the module's load address
  std::string function;         // demangled, "" when unknown
  uintptr_t function_offset = 0;
  std::string file;  // file name without folder
  int line = 0;
  uintptr_t function_start = 0;  // absolute; 0 when the function is unknown
};

// Reads the process's modules once (libdw over /proc/self/maps); not thread-safe, make one per
// report. The first use of debug information of a module loads it, so give it a large stack.
class Symbolizer {
 public:
  Symbolizer();
  ~Symbolizer();
  Symbolizer(const Symbolizer&) = delete;
  Symbolizer& operator=(const Symbolizer&) = delete;

  // A return address is looked up one byte back, inside the call instruction.
  Frame Describe(uintptr_t address, bool is_return_address);
  // Describes `addresses`, innermost first; all are return addresses except the first when
  // `first_is_exact` (the failing instruction of a fault).
  std::vector<Frame> Describe(std::span<const uintptr_t> addresses, bool first_is_exact);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

// How many frames of `thrown` (innermost first) lie between the throw and the handler whose own
// stack is `handler`: those above the part both share. All of them when nothing is shared or
// everything is (an exception that found no handler).
size_t FramesBetween(std::span<const uintptr_t> thrown, std::span<const uintptr_t> handler);

// The C++ name for a mangled one; the input when it is not mangled.
std::string Demangle(const char* name);

}  // namespace crash
