#include "process/stop_signals.h"

#include <csignal>

namespace process {

StopSignals::StopSignals(std::initializer_list<int> signal_numbers) {
  sigemptyset(&signals_);
  for (const int signal_number : signal_numbers) sigaddset(&signals_, signal_number);
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  taker_ = std::thread([this] { TakeSignals(); });
}

StopSignals::~StopSignals() {
  closing_.store(true);
  // Wakes the taker with one of its own signals; it sees that it is closing.
  int wake = SIGTERM;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&signals_, signal_number) == 1) {
      wake = signal_number;
      break;
    }
  }
  pthread_kill(taker_.native_handle(), wake);
  taker_.join();
}

void StopSignals::Watch(std::function<void(int)> on_stop) {
  const std::lock_guard<std::mutex> lock(mutex_);
  on_stop_ = std::move(on_stop);
  notified_ = false;
  if (on_stop_ && received_.load() != 0) {
    notified_ = true;
    on_stop_(received_.load());
  }
}

void StopSignals::TakeSignals() {
  for (;;) {
    int signal_number = 0;
    if (sigwait(&signals_, &signal_number) != 0 || closing_.load()) return;
    if (received_.load() != 0) {
      // Asked twice: end now, by the signal's own default action.
      std::signal(signal_number, SIG_DFL);
      pthread_sigmask(SIG_UNBLOCK, &signals_, nullptr);
      raise(signal_number);
      return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    received_.store(signal_number);
    if (on_stop_ && !notified_) {
      notified_ = true;
      on_stop_(signal_number);
    }
  }
}

}  // namespace process
