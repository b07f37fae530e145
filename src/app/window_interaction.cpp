#include "app/window_interaction.h"

#include <QThread>
#include <memory>

conversion::RunObserver::CheckDecision WindowInteraction::AskAboutFindings(
    const conversion::CheckResult& result, const QString& report) {
  // The box keeps its own copy: the run's thread leaves when the interaction is abandoned.
  auto shown = std::make_shared<conversion::CheckResult>(result);
  auto decision = std::make_shared<conversion::RunObserver::CheckDecision>(
      conversion::RunObserver::CheckDecision::kEnd);
  const bool answered = OnWindowThread([this, shown, report, decision] {
    FindingsBox box(std::move(*shown), report, owner_);
    findings_box_ = &box;
    box.exec();
    *decision = box.Decision();
  });
  return answered ? *decision : conversion::RunObserver::CheckDecision::kEnd;
}

void WindowInteraction::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  box_closed_.notify_all();
  if (findings_box_) findings_box_->reject();
}

void WindowInteraction::Show(BoxType type, const std::u16string& text) {
  const QString box_text = QString::fromStdU16String(text);
  OnWindowThread([this, type, box_text] { ShowMessageBox(owner_, type, box_text); });
}

bool WindowInteraction::OnWindowThread(std::function<void()> ask) {
  if (QThread::currentThread() == receiver_.thread()) {
    ask();
    return true;
  }
  std::unique_lock lock(mutex_);
  if (abandoned_) return false;
  // Shared with the request: the waiting thread may have left when the box closes.
  const auto closed = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      &receiver_,
      [this, ask = std::move(ask), closed] {
        {
          std::lock_guard request_lock(mutex_);
          if (abandoned_) return;  // nobody waits for it any more
        }
        ask();
        {
          std::lock_guard request_lock(mutex_);
          *closed = true;
        }
        box_closed_.notify_all();
      },
      Qt::QueuedConnection);
  box_closed_.wait(lock, [&] { return *closed || abandoned_; });
  return *closed;
}
