#include "crash/report/stack_text.h"

#include <cstdint>

#include "crash/report/report_text.h"

namespace crash {

std::string FormatFrame(const Frame& frame) {
  if (frame.module.empty()) return "0x" + Hex(frame.address) + "  (no module)";
  std::string text = frame.module + " +0x" + Hex(frame.module_offset);
  if (!frame.function.empty()) text += "  " + frame.function + " + 0x" + Hex(frame.function_offset);
  if (!frame.file.empty()) text += "  (" + frame.file + ":" + std::to_string(frame.line) + ")";
  return text;
}

std::string StackChecksum(std::span<const Frame> frames) {
  uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  const auto add = [&hash](unsigned char byte) { hash = (hash ^ byte) * 16777619u; };
  for (const Frame& frame : frames) {
    for (char c : frame.module) add(static_cast<unsigned char>(c));
    add(0);
    for (int shift = 0; shift < 64; shift += 8) {
      add(static_cast<unsigned char>((static_cast<uint64_t>(frame.module_offset) >> shift) & 0xFF));
    }
  }
  return Hex(hash, 8);
}

}  // namespace crash
