// Plays the operator in front of modal windows. Each step waits until the active modal window is
// of the kind it expects and then acts on it. A timer polls on every pass of whatever event loop
// runs, so the steps also run inside exec() and inside the program's own waits.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <deque>
#include <functional>

namespace crash_test {

class ModalDriver {
 public:
  ModalDriver();

  // Adds a step for the next modal window of type W (or the current one, if it is still open):
  // `act` runs once, and the driver moves on when it returns true.
  template <typename W>
  ModalDriver& When(std::function<bool(W*)> act) {
    steps_.push_back([act](QWidget* modal) {
      auto* window = qobject_cast<W*>(modal);
      return window != nullptr && act(window);
    });
    return *this;
  }

  bool Done() const { return steps_.empty(); }

 private:
  void Poll();

  QTimer timer_;
  std::deque<std::function<bool(QWidget*)>> steps_;
};

// The button of `window` with `text`; fails the test when there is none.
QAbstractButton* Button(QWidget* window, const QString& text);

// Clicks `button` from the event loop, after the current step has returned: a click that opens a
// modal window must not run inside the driver's timer, which does not fire again until it returns.
void ClickLater(QAbstractButton* button);

}  // namespace crash_test
