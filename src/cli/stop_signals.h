// SIGINT and SIGTERM as requests to stop the run at its next row boundary.
//
// Both signals are blocked in every thread and taken by a thread of their own, so that no signal
// handler ever runs: fbclient chains one of its own to these signals that shuts down every
// connection of the process at once, which would end the run as a lost connection and roll back
// what it had not yet committed. The first signal is acknowledged on stderr; a second one ends the
// process at once, as it would without this class.
#pragma once

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "conversion/conversion_run.h"

namespace cli {

class StopSignals {
 public:
  // Blocks the signals in this thread and in every thread started from it afterwards: construct
  // it first thing in main, before any library starts a thread.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // While it lives, a signal (also one that came before) asks `run` to stop.
  class Watching {
   public:
    Watching(StopSignals& signals, conversion::ConversionRun& run) : signals_(signals) {
      signals_.Watch(&run);
    }
    ~Watching() { signals_.Watch(nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

   private:
    StopSignals& signals_;
  };

  // SIGINT or SIGTERM once one has arrived, else 0.
  int Received() const { return received_.load(); }

 private:
  void Watch(conversion::ConversionRun* run);
  void TakeSignals();

  sigset_t signals_;
  std::mutex mutex_;  // keeps the run watched alive while it is asked to stop
  conversion::ConversionRun* run_ = nullptr;
  std::atomic<int> received_{0};
  std::atomic<bool> closing_{false};
  std::thread taker_;
};

}  // namespace cli
