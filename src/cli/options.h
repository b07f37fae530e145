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
  std::optional<std::string> report;  // --report FILE
  bool check_only = false;            // --check
  bool no_check = false;              // --no-check
  bool skip_failing_rows = false;     // --skip-failing-rows
  bool allow_cascade = false;         // --allow-cascade
  // --- backup and restore ---
  std::optional<std::string> backup;   // --backup FILE
  bool no_backup = false;              // --no-backup
  std::optional<std::string> restore;  // --restore FILE: restore instead of a run
  // --- end of backup and restore ---
  bool verify = false;        // --verify: verify the target instead of a run
  bool verify_after = false;  // --verify-after: verify after the run's "pronto"
  bool help = false;
  bool version = false;
};

// The usage text (--help), in the operator's language.
std::string Usage();

// Throws std::invalid_argument with the reason on an unknown option, an option without its value,
// and options that contradict each other (--check with --no-check or --skip-failing-rows,
// --no-check with --skip-failing-rows, --backup with --no-backup, --restore with any option of a
// run, --verify with any option of a run or with --verify-after, --verify-after with --check).
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace cli
