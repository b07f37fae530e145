#include "modal_driver.h"

#include <gtest/gtest.h>

namespace crash_test {

ModalDriver::ModalDriver() {
  timer_.setInterval(0);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void ModalDriver::Poll() {
  if (steps_.empty()) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && steps_.front()(modal)) steps_.pop_front();
}

QAbstractButton* Button(QWidget* window, const QString& text) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text() == text) return button;
  }
  ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in "
                << window->windowTitle().toStdString();
  return nullptr;
}

void ClickLater(QAbstractButton* button) {
  if (button != nullptr) QTimer::singleShot(0, button, &QAbstractButton::click);
}

}  // namespace crash_test
