// What the phase procedure needs of the run around it.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

#include "conversion/progress.h"
#include "funcoes/interaction.h"

namespace conversion {

// Thrown at a row boundary when a stop was requested.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("The run was stopped before it finished.") {}
};

struct RunContext {
  Interaction& ui;
  RunObserver& observer;
  const std::atomic<bool>& stop_requested;
  // Where the run is, for the failure report.
  std::string phase;
  long long source_row = 0;
  std::string source_key;     // of the source row, when known
  std::string target_column;  // that a refused value was for, when known
  std::string table;  // the target table being written

  void ThrowIfStopRequested() const {
    if (stop_requested.load(std::memory_order_relaxed)) throw RunStopped();
  }
};

}  // namespace conversion
