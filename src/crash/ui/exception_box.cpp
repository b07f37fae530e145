#include "crash/ui/exception_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace crash {
namespace {

constexpr QSize kReportSize(760, 560);  // the grown box, at least

}  // namespace

ExceptionBox::ExceptionBox(const QString& report, bool can_continue, std::function<bool()> send)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      can_continue_(can_continue),
      send_(std::move(send)) {
  setWindowTitle(QFileInfo(QApplication::applicationFilePath()).fileName());
  setWindowModality(Qt::ApplicationModal);

  auto* icon = new QLabel(this);
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(icon_size));
  auto* message = new QLabel(tr("An error occurred in the application."), this);

  auto* buttons = new QVBoxLayout;
  const auto add_button = [&](const QString& text, auto slot) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
    return button;
  };
  send_button_ = add_button(tr("send bug report"), [this] { Send(); });
  show_button_ = add_button(tr("show bug report"), [this] { ShowReport(); });
  if (can_continue_) {
    add_button(tr("continue application"), [this] { Finish(BoxChoice::kContinue); });
  }
  add_button(tr("restart application"), [this] { Finish(BoxChoice::kRestart); });
  add_button(tr("close application"), [this] { Finish(BoxChoice::kClose); });
  send_button_->setDefault(true);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(message, 1, Qt::AlignTop);
  top->addLayout(buttons);

  report_view_ = new QPlainTextEdit(report, this);
  report_view_->setReadOnly(true);
  report_view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  report_view_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(report_view_, 1);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  send_button_->setFocus();
}

void ExceptionBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QApplication::beep();
  raise();
  activateWindow();
  if (send_button_->isEnabled()) send_button_->setFocus();
}

void ExceptionBox::reject() {
  Finish(can_continue_ ? BoxChoice::kContinue : BoxChoice::kClose);
}

void ExceptionBox::ShowReport() {
  report_view_->show();
  show_button_->setEnabled(false);
  resize(size().expandedTo(kReportSize));
}

void ExceptionBox::Send() {
  if (!send_ || !send_()) return;
  sent_ = true;
  send_button_->setEnabled(false);
}

void ExceptionBox::Finish(BoxChoice choice) {
  choice_ = choice;
  done(choice == BoxChoice::kContinue ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace crash
