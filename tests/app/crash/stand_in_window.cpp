#include "stand_in_window.h"

#include <QVBoxLayout>
#include <exception>

#include "app/crash/last_chance.h"

namespace crash_test {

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
