// A window like the program's main window: one button whose click handler performs a run and
// hands an error that escapes it to the last-chance handling, the way the real window does.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

namespace crash_test {

// What a failing run throws: a database that cannot be opened.
[[gnu::noinline]] void ConnectToMissingDatabase();

class StandInWindow : public QWidget {
 public:
  enum class Catching { kOwnCatch, kNone };  // kNone leaves the error to Application::notify

  StandInWindow(std::function<void()> run, Catching catching);

  QPushButton* RunButton() const { return button_; }
  int FinishedRuns() const { return finished_runs_; }

 private:
  QPushButton* button_;
  int finished_runs_ = 0;
};

}  // namespace crash_test
