// The command line of norva2kesto-demo-data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "demo/schemas.h"

namespace demo {

struct CommandLine {
  enum class Existing {
    kRefuse,  // an existing file is an error
    kReplace,
    kKeep,
  };

  std::string source;
  std::string target;
  NorvaSizes sizes;
  KestoShape target_shape;
  std::uint64_t seed = 1;
  Existing existing = Existing::kRefuse;
  bool help = false;
};

extern const char* const kUsage;

// Throws std::invalid_argument with the reason.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace demo
