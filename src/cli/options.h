// The command line of norva2kesto-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Options {
  std::optional<std::string> source;
  std::optional<std::string> target;
  std::optional<std::string> user;
  std::optional<std::string> config;
  bool help = false;
  bool version = false;
};

extern const char* const kUsage;

// Throws std::invalid_argument with the reason on an unknown option or an option without its value.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace cli
