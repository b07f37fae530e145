#include "crash/report/fault_details.h"

#include <capstone/capstone.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "crash/capture/machine_context.h"
#include "crash/report/secrets.h"

namespace crash {
namespace {

constexpr size_t kStackDumpBytes = 512;
constexpr size_t kBytesPerDumpLine = 16;
constexpr uintptr_t kMaxFunctionPrefix = 4096;  // bytes disassembled before the failing one
constexpr size_t kCodeAfter = 64;
constexpr size_t kInstructionsBefore = 12;
constexpr size_t kInstructionsAfter = 6;

// Copies what is readable of [address, address + size) in this process.
std::vector<unsigned char> ReadMemory(uintptr_t address, size_t size) {
  std::vector<unsigned char> bytes(size);
  iovec local{bytes.data(), size};
  iovec remote{reinterpret_cast<void*>(address), size};
  const ssize_t count = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
  return bytes;
}

std::string Hex(uintptr_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*lx", digits, static_cast<unsigned long>(value));
  return text;
}

// A register may hold a piece of a password as well as memory does.
std::string RegisterText(const Register& reg) {
  unsigned char bytes[sizeof reg.value];
  std::memcpy(bytes, &reg.value, sizeof bytes);
  ScrubBytes(bytes);
  const bool scrubbed = std::memcmp(bytes, &reg.value, sizeof bytes) != 0;
  char text[40];
  std::snprintf(text, sizeof text, "%-4s %s", reg.name,
                scrubbed ? "****************" : Hex(reg.value, 16).c_str());
  return text;
}

void AppendRegisters(ReportText& report, const ucontext_t& context) {
  constexpr size_t kPerLine = 4;
  report.Section("registers");
  const std::vector<Register> registers = Registers(context);
  if (registers.empty()) report.Line("not available on this processor");
  for (size_t i = 0; i < registers.size(); i += kPerLine) {
    std::string line;
    for (size_t j = i; j < std::min(registers.size(), i + kPerLine); ++j) {
      line += (line.empty() ? "" : "   ") + RegisterText(registers[j]);
    }
    report.Line(line);
  }
}

void AppendStackDump(ReportText& report, uintptr_t stack_pointer) {
  report.Section("stack dump");
  std::vector<unsigned char> bytes = ReadMemory(stack_pointer, kStackDumpBytes);
  if (bytes.empty()) {
    report.Line("stack not readable at " + Hex(stack_pointer, 16));
    return;
  }
  ScrubBytes(bytes);
  for (size_t offset = 0; offset < bytes.size(); offset += kBytesPerDumpLine) {
    std::string hex, ascii;
    for (size_t i = offset; i < std::min(bytes.size(), offset + kBytesPerDumpLine); ++i) {
      hex += Hex(bytes[i], 2) + " ";
      ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    }
    report.Line(Hex(stack_pointer + offset, 16) + "  " + hex + " " + ascii);
  }
}

struct Disassembler {
#if defined(__x86_64__)
  static constexpr cs_arch kArch = CS_ARCH_X86;
  static constexpr cs_mode kMode = CS_MODE_64;
#elif defined(__aarch64__)
  static constexpr cs_arch kArch = CS_ARCH_ARM64;
  static constexpr cs_mode kMode = CS_MODE_ARM;
#endif
};

void AppendDisassembly(ReportText& report, const Frame& failing) {
  report.Section("disassembly");
#if defined(__x86_64__) || defined(__aarch64__)
  const uintptr_t pc = failing.address;
  const bool function_known =
      failing.function_start != 0 && pc - failing.function_start <= kMaxFunctionPrefix;
  // Instructions have no fixed length: decoding can only start at a known instruction.
  const uintptr_t from = function_known ? failing.function_start : pc;
  const std::vector<unsigned char> code = ReadMemory(from, pc - from + kCodeAfter);
  if (code.size() <= pc - from) {
    report.Line("code not readable at " + Hex(pc, 16));
    return;
  }
  csh handle = 0;
  if (cs_open(Disassembler::kArch, Disassembler::kMode, &handle) != CS_ERR_OK) {
    report.Line("disassembler not available");
    return;
  }
  if (!function_known) report.Line("start of the function unknown: from the failing instruction");
  cs_insn* instructions = nullptr;
  const size_t count = cs_disasm(handle, code.data(), code.size(), from, 0, &instructions);
  std::deque<std::string> before;
  size_t after = 0;
  bool reached = false;
  for (size_t i = 0; i < count && after < kInstructionsAfter; ++i) {
    const cs_insn& instruction = instructions[i];
    const uintptr_t address = static_cast<uintptr_t>(instruction.address);
    std::string line = (address == pc ? ">> " : "   ") + Hex(address, 16) + "  " +
                       instruction.mnemonic + " " + instruction.op_str;
    if (!failing.function.empty()) {
      line += "    ; " + failing.function + " + 0x" + Hex(address - failing.function_start, 1);
    }
    if (address >= pc) reached = true;
    if (!reached) {
      before.push_back(std::move(line));
      if (before.size() > kInstructionsBefore) before.pop_front();
      continue;
    }
    for (const std::string& earlier : before) report.Line(earlier);
    before.clear();
    report.Line(line);
    ++after;
  }
  if (!reached) report.Line("the failing instruction at " + Hex(pc, 16) + " did not decode");
  cs_free(instructions, count);
  cs_close(&handle);
#else
  (void)failing;
  report.Line("not available on this processor");
#endif
}

}  // namespace

void AppendFaultDetails(ReportText& report, const ucontext_t& context, const Frame& failing) {
  AppendRegisters(report, context);
  AppendStackDump(report, StackPointer(context));
  AppendDisassembly(report, failing);
}

}  // namespace crash
