// A few lines of text (separated by "\n") that keep to their width: a line too long is cut with
// "…", and then the whole text is the tooltip.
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
