// A line of text that keeps to its width: a text too long for it is cut with "…", and the whole
// text is its tooltip.
#pragma once

#include <QLabel>
#include <QString>

class StatusLine final : public QLabel {
 public:
  explicit StatusLine(QWidget* parent);

  void SetText(const QString& text);
  // The whole text, whatever is shown of it.
  const QString& Text() const { return text_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show();

  QString text_;
};
