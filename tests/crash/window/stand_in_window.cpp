#include "stand_in_window.h"

#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "crash/last_chance.h"

namespace crash_test {

void ConnectToMissingDatabase() {
  throw std::runtime_error("I/O error during \"open\" operation for file \"KESTO.KST\"");
}

StandInWindow::StandInWindow(std::function<void()> run, Catching catching)
    : button_(new QPushButton("BitBtn1", this)) {
  setWindowTitle("stand-in window");
  (new QVBoxLayout(this))->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, [this, run, catching] {
    if (catching == Catching::kNone) {
      run();
      ++finished_runs_;
      return;
    }
    try {
      run();
      ++finished_runs_;
    } catch (...) {
      crash::HandleException(std::current_exception());
    }
  });
}

}  // namespace crash_test
