// One conversion run: what the window's button and the command line both start.
#pragma once

#include <atomic>

#include "conversion/data_module.h"
#include "conversion/progress.h"
#include "funcoes/interaction.h"

namespace conversion {

class ConversionRun {
 public:
  ConversionRun(DataModule& module, Interaction& ui, RunObserver& observer)
      : module_(module), ui_(ui), observer_(observer) {}

  // Reconnects both databases, runs every phase, commits all of its work and then shows "pronto".
  // Whatever ends the run early is reported to the observer's RunFailed and rethrown; what was
  // committed by then stays committed, and the rest stays pending in the target transaction.
  void Execute();

  // May be called from any thread (and from a signal handler): the run stops at the next row
  // boundary by throwing RunStopped.
  void RequestStop() { stop_requested_.store(true, std::memory_order_relaxed); }

 private:
  DataModule& module_;
  Interaction& ui_;
  RunObserver& observer_;
  std::atomic<bool> stop_requested_{false};
};

}  // namespace conversion
