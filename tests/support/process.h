// Runs a program of the project as a child process and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exit_status = -1;  // 128 + signal when killed by a signal
  std::string out;
  std::string err;
};

// `environment` entries ("NAME=value") are added to the test's own environment.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

}  // namespace testsupport
