// What the phase procedure needs of the run around it.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

#include "conversion/progress.h"
#include "funcoes/interaction.h"
#include "i18n/translate.h"

namespace conversion {

// Thrown at a row boundary when a stop was requested.
class RunStopped : public std::runtime_error {
 public:
  // `target_changed`: the run had changed the target by then (its first clearing statement ran).
  explicit RunStopped(bool target_changed)
      : std::runtime_error(target_changed
                               ? i18n::Tr("The run was stopped before it finished.")
                               : i18n::Tr("The run was stopped before it changed anything.")),
        target_changed_(target_changed) {}
  bool TargetChanged() const { return target_changed_; }

 private:
  bool target_changed_;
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
  std::string table;          // the target table being written
  // Set once a phase's clearing statement has run: until the first has, nothing has changed.
  bool target_changed = false;
  // The read of the row after source_row failed: source_row is the last row the phase passed.
  bool reading_next_row = false;

  void ThrowIfStopRequested() const {
    if (stop_requested.load(std::memory_order_relaxed)) throw RunStopped(target_changed);
  }
};

}  // namespace conversion
