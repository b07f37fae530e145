#include "cli/stop_signals.h"

#include <csignal>
#include <cstdio>

namespace cli {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  taker_ = std::thread([this] { TakeSignals(); });
}

StopSignals::~StopSignals() {
  closing_.store(true);
  pthread_kill(taker_.native_handle(), SIGTERM);  // wakes the taker, which sees it is closing
  taker_.join();
}

void StopSignals::Watch(conversion::ConversionRun* run) {
  const std::lock_guard<std::mutex> lock(mutex_);
  run_ = run;
  if (run_ != nullptr && received_.load() != 0) run_->RequestStop();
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
    if (run_ != nullptr) run_->RequestStop();
    std::fprintf(stderr,
                 "\nnorva2kesto-cli: %s received: the run stops after the current row; send it "
                 "again to stop at once.\n",
                 signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
  }
}

}  // namespace cli
