#include "crash/report/fault_details.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "crash/capture/fault_memory.h"
#include "crash/capture/machine_context.h"
#include "crash/report/secrets.h"

namespace crash {
namespace {

constexpr size_t kStackDumpBytes = 512;
constexpr size_t kBytesPerDumpLine = 16;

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
  std::vector<unsigned char> bytes = ReadOwnMemory(stack_pointer, kStackDumpBytes);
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

void AppendDisassembly(ReportText& report, const Frame& failing) {
  report.Section("disassembly");
  const uintptr_t pc = failing.address;
  const Disassembly code = DisassembleAround(failing);
  switch (code.outcome) {
    case Disassembly::Outcome::kUnknownProcessor:
      report.Line("not available on this processor");
      return;
    case Disassembly::Outcome::kCodeNotReadable:
      report.Line("code not readable at " + Hex(pc, 16));
      return;
    case Disassembly::Outcome::kNoDisassembler:
      report.Line("disassembler not available");
      return;
    case Disassembly::Outcome::kDecoded:
    case Disassembly::Outcome::kNotDecoded:
      break;
  }
  if (!code.from_function_start) {
    report.Line("start of the function unknown: from the failing instruction");
  }
  for (const Instruction& instruction : code.instructions) {
    std::string line = (instruction.address == pc ? ">> " : "   ") + Hex(instruction.address, 16) +
                       "  " + instruction.text;
    if (!failing.function.empty()) {
      line +=
          "    ; " + failing.function + " + 0x" + Hex(instruction.address - failing.function_start);
    }
    report.Line(line);
  }
  if (code.outcome == Disassembly::Outcome::kNotDecoded) {
    report.Line("the failing instruction at " + Hex(pc, 16) + " did not decode");
  }
}

}  // namespace

void AppendFaultDetails(ReportText& report, const ucontext_t& context, const Frame& failing) {
  AppendRegisters(report, context);
  AppendStackDump(report, StackPointer(context));
  AppendDisassembly(report, failing);
}

}  // namespace crash
