#include "app/window_interaction.h"

#include <QThread>
#include <memory>

void WindowInteraction::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  box_closed_.notify_all();
}

void WindowInteraction::Show(BoxType type, const std::u16string& text) {
  const QString box_text = QString::fromStdU16String(text);
  if (QThread::currentThread() == receiver_.thread()) {
    ShowMessageBox(owner_, type, box_text);
    return;
  }
  std::unique_lock lock(mutex_);
  if (abandoned_) return;
  // Shared with the request: the waiting thread may have left when the box closes.
  const auto closed = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      &receiver_,
      [this, type, box_text, closed] {
        {
          std::lock_guard request_lock(mutex_);
          if (abandoned_) return;  // nobody waits for it any more
        }
        ShowMessageBox(owner_, type, box_text);
        {
          std::lock_guard request_lock(mutex_);
          *closed = true;
        }
        box_closed_.notify_all();
      },
      Qt::QueuedConnection);
  box_closed_.wait(lock, [&] { return *closed || abandoned_; });
}
