#include "app/status_line.h"

#include <QStringList>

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
  QStringList lines = text_.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    line = fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
  }
  const QString shown = lines.join(QLatin1Char('\n'));
  setText(shown);
  setToolTip(shown == text_ ? QString() : text_);
}
