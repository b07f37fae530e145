#include "crash/capture/fault_memory.h"

#include <capstone/capstone.h>
#include <sys/uio.h>
#include <unistd.h>

#include <deque>

namespace crash {
namespace {

constexpr uintptr_t kMaxFunctionPrefix = 4096;  // bytes decoded before the failing instruction
constexpr size_t kCodeAfter = 64;

#if defined(__x86_64__)
constexpr cs_arch kArch = CS_ARCH_X86;
constexpr cs_mode kMode = CS_MODE_64;
#elif defined(__aarch64__)
constexpr cs_arch kArch = CS_ARCH_ARM64;
constexpr cs_mode kMode = CS_MODE_ARM;
#endif

}  // namespace

std::vector<unsigned char> ReadOwnMemory(uintptr_t address, size_t size) {
  std::vector<unsigned char> bytes(size);
  iovec local{bytes.data(), size};
  iovec remote{reinterpret_cast<void*>(address), size};
  const ssize_t count = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
  return bytes;
}

Disassembly DisassembleAround(const Frame& failing) {
  Disassembly result;
#if defined(__x86_64__) || defined(__aarch64__)
  const uintptr_t pc = failing.address;
  result.from_function_start =
      failing.function_start != 0 && pc - failing.function_start <= kMaxFunctionPrefix;
  const uintptr_t from = result.from_function_start ? failing.function_start : pc;
  const std::vector<unsigned char> code = ReadOwnMemory(from, pc - from + kCodeAfter);
  if (code.size() <= pc - from) {
    result.outcome = Disassembly::Outcome::kCodeNotReadable;
    return result;
  }
  csh handle = 0;
  if (cs_open(kArch, kMode, &handle) != CS_ERR_OK) {
    result.outcome = Disassembly::Outcome::kNoDisassembler;
    return result;
  }
  cs_insn* decoded = nullptr;
  const size_t count = cs_disasm(handle, code.data(), code.size(), from, 0, &decoded);
  std::deque<Instruction> before;
  size_t after = 0;  // the failing instruction and those after it
  for (size_t i = 0; i < count && after < kInstructionsAfter; ++i) {
    Instruction instruction{static_cast<uintptr_t>(decoded[i].address),
                            std::string(decoded[i].mnemonic) + " " + decoded[i].op_str};
    if (instruction.address < pc) {
      before.push_back(std::move(instruction));
      if (before.size() > kInstructionsBefore) before.pop_front();
      continue;
    }
    if (after++ == 0) result.instructions.assign(before.begin(), before.end());
    result.instructions.push_back(std::move(instruction));
  }
  result.outcome = after > 0 ? Disassembly::Outcome::kDecoded : Disassembly::Outcome::kNotDecoded;
  cs_free(decoded, count);
  cs_close(&handle);
#else
  (void)failing;
#endif
  return result;
}

}  // namespace crash
