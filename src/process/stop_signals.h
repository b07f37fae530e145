// Signals that ask a program to stop (SIGINT, SIGTERM, ...) as requests to stop its run at the next
// row boundary.
//
// The signals are blocked in every thread and taken by a thread of their own, so that no signal
// handler ever runs: fbclient chains one of its own to SIGINT and SIGTERM that shuts down every
// connection of the process at once, which would end a run as a lost connection and roll back what
// it had not yet committed. A second signal ends the process at once, by the signal's own default
// action, as it would without this class.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>

namespace process {

class StopSignals {
 public:
  // Blocks `signal_numbers` in this thread and in every thread started from it afterwards:
  // construct it first thing in main, before any library starts a thread. (No parameter is named
  // "signals", a keyword where Qt's headers come first.)
  explicit StopSignals(std::initializer_list<int> signal_numbers);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // While it lives, the first signal (also one that came before) calls `on_stop` with its number,
  // once, on the signals' thread.
  class Watching {
   public:
    Watching(StopSignals& stop_signals, std::function<void(int signal_number)> on_stop)
        : signals_(stop_signals) {
      signals_.Watch(std::move(on_stop));
    }
    ~Watching() { signals_.Watch(nullptr); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

   private:
    StopSignals& signals_;
  };

  // The first signal's number once one has arrived, else 0.
  int Received() const { return received_.load(); }

 private:
  void Watch(std::function<void(int)> on_stop);
  void TakeSignals();

  sigset_t signals_;
  std::mutex mutex_;  // keeps the watcher alive while it is called
  std::function<void(int)> on_stop_;
  bool notified_ = false;  // guarded by mutex_
  std::atomic<int> received_{0};
  std::atomic<bool> closing_{false};
  std::thread taker_;
};

}  // namespace process
