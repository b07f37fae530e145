#include "app/status_line.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
}

void StatusLine::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Show();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Show();
}

void StatusLine::Show() {
  const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, contentsRect().width());
  setText(shown);
  setToolTip(shown == text_ ? QString() : text_);
}
