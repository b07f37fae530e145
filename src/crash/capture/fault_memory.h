// What a fault leaves to read in the process: its memory, and the code around the failing
// instruction decoded. Memory is read with process_vm_readv, which answers an unreadable address
// with an error instead of a second fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crash/capture/stack_trace.h"

namespace crash {

// What is readable of [address, address + size) in this process: fewer bytes, or none, when the
// range runs into memory that cannot be read.
std::vector<unsigned char> ReadOwnMemory(uintptr_t address, size_t size);

struct Instruction {
  uintptr_t address = 0;
  std::string text;  // mnemonic and operands
};

struct Disassembly {
  enum class Outcome {
    kDecoded,           // `instructions` hold the failing one with those around it
    kNotDecoded,        // the failing instruction did not decode
    kCodeNotReadable,   // nothing readable at the failing instruction
    kNoDisassembler,    // the disassembler could not be opened
    kUnknownProcessor,  // built for a processor the disassembler is not set up for
  };
  Outcome outcome = Outcome::kUnknownProcessor;
  // Whether decoding started at the start of the failing function (else at the failing
  // instruction, since instructions of variable length can only be decoded from a known one).
  bool from_function_start = false;
  // Up to kInstructionsBefore before the failing one, then the failing one and up to
  // kInstructionsAfter - 1 after it.
  std::vector<Instruction> instructions;
};

inline constexpr size_t kInstructionsBefore = 12;
inline constexpr size_t kInstructionsAfter = 6;

// The code around `failing`, the frame of the failing instruction.
Disassembly DisassembleAround(const Frame& failing);

}  // namespace crash
