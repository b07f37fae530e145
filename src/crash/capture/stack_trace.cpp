#include "crash/capture/stack_trace.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace crash {
namespace {

std::string FileName(const char* path) {
  if (path == nullptr) return {};
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

struct Symbolizer::Session {
  char* debuginfo_path = nullptr;
  Dwfl_Callbacks callbacks{dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                           &debuginfo_path};
  Dwfl* dwfl = nullptr;
};

Symbolizer::Symbolizer() : session_(std::make_unique<Session>()) {
  Dwfl* dwfl = dwfl_begin(&session_->callbacks);
  if (dwfl == nullptr) return;
  dwfl_report_begin(dwfl);
  const bool reported =
      dwfl_linux_proc_report(dwfl, getpid()) == 0 && dwfl_report_end(dwfl, nullptr, nullptr) == 0;
  if (reported) {
    session_->dwfl = dwfl;
  } else {
    dwfl_end(dwfl);
  }
}

Symbolizer::~Symbolizer() {
  if (session_->dwfl != nullptr) dwfl_end(session_->dwfl);
}

Frame Symbolizer::Describe(uintptr_t address, bool is_return_address) {
  Frame frame;
  frame.address = address;
  const uintptr_t lookup = is_return_address && address > 0 ? address - 1 : address;
  Dwfl_Module* module = session_->dwfl ? dwfl_addrmodule(session_->dwfl, lookup) : nullptr;
  if (module == nullptr) return frame;

  Dwarf_Addr start = 0;
  const char* name =
      dwfl_module_info(module, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
  frame.module = FileName(name);
  frame.module_offset = address - start;

  GElf_Off offset = 0;
  GElf_Sym symbol;
  if (const char* function =
          dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
    frame.function = Demangle(function);
    frame.function_start = lookup - offset;
    frame.function_offset = address - frame.function_start;
  }
  Dwarf_Addr line_address = 0;
  int line_number = 0;
  const char* file = nullptr;
  if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
    file = dwfl_lineinfo(line, &line_address, &line_number, nullptr, nullptr, nullptr);
  }
  // Code without line information (the start-up code, say) can get the last line of the code
  // before it: a line must lie inside the function.
  if (file != nullptr && (frame.function_start == 0 || line_address >= frame.function_start)) {
    frame.file = FileName(file);
    frame.line = line_number;
  }
  return frame;
}

std::vector<Frame> Symbolizer::Describe(std::span<const uintptr_t> addresses, bool first_is_exact) {
  std::vector<Frame> frames;
  frames.reserve(addresses.size());
  for (size_t i = 0; i < addresses.size(); ++i) {
    frames.push_back(Describe(addresses[i], !(i == 0 && first_is_exact)));
  }
  return frames;
}

size_t FramesBetween(std::span<const uintptr_t> thrown, std::span<const uintptr_t> handler) {
  size_t shared = 0;
  while (shared < thrown.size() && shared < handler.size() &&
         thrown[thrown.size() - 1 - shared] == handler[handler.size() - 1 - shared]) {
    ++shared;
  }
  const size_t between = thrown.size() - shared;
  return between == 0 ? thrown.size() : between;
}

std::string Demangle(const char* name) {
  if (name == nullptr) return {};
  int status = 0;
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (demangled == nullptr) return name;
  std::string result(demangled);
  std::free(demangled);
  return result;
}

}  // namespace crash
