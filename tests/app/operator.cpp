#include "operator.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <chrono>
#include <iostream>
#include <ostream>
#include <stdexcept>

namespace window_test {
namespace {

constexpr auto kPatience = std::chrono::minutes(1);

SeenBox Describe(QWidget* window) {
  SeenBox box;
  box.title = window->windowTitle();
  if (auto* message_box = qobject_cast<QMessageBox*>(window)) {
    box.text = message_box->text();
    box.icon = message_box->icon();
    for (QAbstractButton* button : message_box->buttons()) box.buttons.append(button->text());
  } else {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      box.buttons.append(button->text());
    }
  }
  return box;
}

QAbstractButton* FindButton(QWidget* window, const QString& text) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (button->text() == text && button->isVisible()) return button;
  }
  return nullptr;
}

}  // namespace

void PrintTo(const SeenBox& box, std::ostream* out) {
  *out << "{\"" << box.title.toStdString() << "\", \"" << box.text.toStdString() << "\", icon "
       << box.icon << ", [" << box.buttons.join(QStringLiteral("|")).toStdString() << "]}";
}

Operator::Operator(Answer answer) : answer_(std::move(answer)) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

Operator::Operator(const QString& button)
    : Operator([button](QWidget*, const SeenBox&) { return button; }) {}

void Operator::Poll() {
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr || window->property("answered").toBool()) return;
  const SeenBox box = Describe(window);
  const QString wanted = answer_(window, box);
  QAbstractButton* button = FindButton(window, wanted);
  if (button == nullptr) {
    // Said once, so that a test waiting for the wrong window tells what it got.
    if (!window->property("described").toBool()) {
      window->setProperty("described", true);
      std::cerr << "waiting for \"" << wanted.toStdString() << "\" in ";
      PrintTo(box, &std::cerr);
      std::cerr << "\n";
    }
    return;
  }
  window->setProperty("answered", true);
  seen_.push_back(box);
  // From the event loop, after this poll: the click may open a window of its own.
  QTimer::singleShot(0, button, &QAbstractButton::click);
}

void WaitUntil(const std::function<bool()>& done, std::source_location awaited) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  // Wakes the loop now and then, so that the time is looked at when no other event comes.
  QTimer tick;
  tick.start(100);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) {
      ADD_FAILURE_AT(awaited.file_name(), static_cast<int>(awaited.line()))
          << "the condition waited for here did not come true within a minute";
      throw std::runtime_error("gave up waiting");
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace window_test
