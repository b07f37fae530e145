// The operator in front of the window's modal boxes, and waiting for what the window does.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <source_location>
#include <vector>

namespace window_test {

// A modal window as it was when the operator answered it.
struct SeenBox {
  QString title;
  QString text;  // a message box's text, "" for other windows
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;

  bool operator==(const SeenBox&) const = default;
};

void PrintTo(const SeenBox& box, std::ostream* out);

// Answers each modal window that opens, once: `answer` names the button to click. A window that
// has no such button yet (one still being prepared) is looked at again later.
class Operator {
 public:
  using Answer = std::function<QString(QWidget* window, const SeenBox& box)>;
  explicit Operator(Answer answer);
  // Clicks `button` in every modal window.
  explicit Operator(const QString& button);

  // The windows answered so far, oldest first.
  const std::vector<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll();

  Answer answer_;
  QTimer timer_;
  std::vector<SeenBox> seen_;
};

// Handles events until `done` returns true. A wait that lasts a minute, which only a fault makes
// that long, fails at `awaited` (the line of the wait, which says what was awaited) and ends the
// test with an exception, so that it does not go on in a state it did not mean.
void WaitUntil(const std::function<bool()>& done,
               std::source_location awaited = std::source_location::current());

}  // namespace window_test
