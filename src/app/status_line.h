// A few lines of text (separated by "\n") that keep to their width, and links after the first
// line's text ("change databases", "open report"). A line too long is cut after its last whole
// word that fits, with "…", and then the whole text is the tooltip; the links are never cut. The
// whole text is the line's accessible name, so that a screen reader reads it and hears it change.
#pragma once

#include <QLabel>
#include <QList>
#include <QString>

class StatusLine final : public QLabel {
  Q_OBJECT

 public:
  struct Link {
    QString id;    // what LinkChosen reports
    QString text;  // what the line shows
    bool operator==(const Link&) const = default;
  };

  explicit StatusLine(QWidget* parent);

  void SetText(const QString& text, const QList<Link>& links = {});
  // The whole text, whatever is shown of it, without the links.
  const QString& Text() const { return text_; }
  const QList<Link>& Links() const { return links_; }
  // What the line shows now, as plain text: the lines as cut, the links' texts after the first.
  const QString& ShownText() const { return shown_; }

  // `line` cut after its last whole word that fits into `width` with "…" after it; a first word
  // too long for the width is cut where it must be.
  static QString ElideWords(const QFontMetrics& metrics, const QString& line, int width);

 signals:
  void LinkChosen(const QString& id);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show();

  QString text_;
  QList<Link> links_;
  QString shown_;
};
