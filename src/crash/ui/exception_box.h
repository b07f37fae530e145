// The exception box: a window of its own, on top, that tells the operator an error occurred and
// lets them send or read the bug report and then continue, restart or close the application.
#pragma once

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace crash {

enum class BoxChoice { kContinue, kRestart, kClose };

class ExceptionBox : public QDialog {
  Q_OBJECT

 public:
  // `send` mails the report and says whether it went. Without `can_continue` (after a fatal
  // signal) "continue application" is not offered, and Esc and the close button close the
  // application instead.
  ExceptionBox(const QString& report, bool can_continue, std::function<bool()> send);

  // What the operator chose; kContinue until the box is done.
  BoxChoice Choice() const { return choice_; }
  // Whether the report was sent while the box was open.
  bool Sent() const { return sent_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void ShowReport();
  void Send();
  void Finish(BoxChoice choice);

  const bool can_continue_;
  const std::function<bool()> send_;
  BoxChoice choice_ = BoxChoice::kContinue;
  bool sent_ = false;
  QPushButton* send_button_ = nullptr;
  QPushButton* show_button_ = nullptr;
  QPlainTextEdit* report_view_ = nullptr;
};

}  // namespace crash
