#include "crash/capture/machine_context.h"

#include <iterator>

namespace crash {

#if defined(__x86_64__)

uintptr_t InstructionPointer(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
}

uintptr_t StackPointer(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
}

std::vector<Register> Registers(const ucontext_t& context) {
  const auto& g = context.uc_mcontext.gregs;
  const auto r = [&g](int index) { return static_cast<uint64_t>(g[index]); };
  return {
      {"rax", r(REG_RAX)}, {"rbx", r(REG_RBX)}, {"rcx", r(REG_RCX)}, {"rdx", r(REG_RDX)},
      {"rsi", r(REG_RSI)}, {"rdi", r(REG_RDI)}, {"rbp", r(REG_RBP)}, {"rsp", r(REG_RSP)},
      {"r8", r(REG_R8)},   {"r9", r(REG_R9)},   {"r10", r(REG_R10)}, {"r11", r(REG_R11)},
      {"r12", r(REG_R12)}, {"r13", r(REG_R13)}, {"r14", r(REG_R14)}, {"r15", r(REG_R15)},
      {"rip", r(REG_RIP)}, {"efl", r(REG_EFL)}, {"err", r(REG_ERR)}, {"trap", r(REG_TRAPNO)},
      {"cr2", r(REG_CR2)},
  };
}

std::string AccessKind(const ucontext_t& context) {
  constexpr long long kPageFaultTrap = 14;
  constexpr long long kWriteBit = 2;
  if (context.uc_mcontext.gregs[REG_TRAPNO] != kPageFaultTrap) return "";
  return (context.uc_mcontext.gregs[REG_ERR] & kWriteBit) ? "write" : "read";
}

#elif defined(__aarch64__)

uintptr_t InstructionPointer(const ucontext_t& context) {
  return context.uc_mcontext.pc;
}

uintptr_t StackPointer(const ucontext_t& context) {
  return context.uc_mcontext.sp;
}

std::vector<Register> Registers(const ucontext_t& context) {
  static const char* const kNames[] = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",
                                       "x8",  "x9",  "x10", "x11", "x12", "x13", "x14", "x15",
                                       "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
                                       "x24", "x25", "x26", "x27", "x28", "fp",  "lr"};
  std::vector<Register> registers;
  for (size_t i = 0; i < std::size(kNames); ++i) {
    registers.push_back({kNames[i], context.uc_mcontext.regs[i]});
  }
  registers.push_back({"sp", context.uc_mcontext.sp});
  registers.push_back({"pc", context.uc_mcontext.pc});
  registers.push_back({"pst", context.uc_mcontext.pstate});
  return registers;
}

std::string AccessKind(const ucontext_t&) {
  return "";
}

#else

uintptr_t InstructionPointer(const ucontext_t&) {
  return 0;
}
uintptr_t StackPointer(const ucontext_t&) {
  return 0;
}
std::vector<Register> Registers(const ucontext_t&) {
  return {};
}
std::string AccessKind(const ucontext_t&) {
  return "";
}

#endif

}  // namespace crash
