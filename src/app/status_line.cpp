#include "app/status_line.h"

#include <QAccessible>
#include <QStringList>

#include "app/translated.h"
#include "i18n/translate.h"

namespace {

const QString kSeparator = QStringLiteral(" · ");

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::RichText);
  setWordWrap(false);
  // The links by mouse and by keyboard (Tab reaches them, Enter follows one).
  setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QLabel::linkActivated, this, &StatusLine::LinkChosen);
  setAccessibleDescription(
      Translated(i18n::Tr("What the conversion is doing, how the last run ended, and links to "
                          "choose the databases and to open the findings report.")));
}

void StatusLine::SetText(const QString& text, const QList<Link>& links) {
  if (text == text_ && links == links_) return;
  text_ = text;
  links_ = links;
  QString spoken = text_;
  spoken.replace(QLatin1Char('\n'), QStringLiteral(". "));
  for (const Link& link : links_) spoken += kSeparator + link.text;
  // A change of the accessible name is what a screen reader announces of a status line.
  setAccessibleName(spoken);
  Show();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Show();
}

QString StatusLine::ElideWords(const QFontMetrics& metrics, const QString& line, int width) {
  if (metrics.horizontalAdvance(line) <= width) return line;
  const QString ellipsis(QChar(0x2026));
  QString cut = line;
  for (;;) {
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    if (space <= 0) break;
    cut.truncate(space);
    while (cut.endsWith(QLatin1Char(' ')) || cut.endsWith(QChar(0x00B7)) ||
           cut.endsWith(QLatin1Char(':')) || cut.endsWith(QLatin1Char(','))) {
      cut.chop(1);
    }
    if (metrics.horizontalAdvance(cut + ellipsis) <= width) return cut + ellipsis;
  }
  return metrics.elidedText(line, Qt::ElideRight, width);
}

void StatusLine::Show() {
  QStringList links;
  QString plain_links;
  for (const Link& link : links_) {
    links.append(QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(link.id.toHtmlEscaped(), link.text.toHtmlEscaped()));
    plain_links += kSeparator + link.text;
  }
  QStringList lines = text_.split(QLatin1Char('\n'));
  bool cut = false;
  // The lines that do not fit into the height are left out, the last shown one ending in "…":
  // the tooltip has them all.
  const int room = std::max(1, contentsRect().height() / std::max(1, fontMetrics().lineSpacing()));
  if (lines.size() > room) {
    lines.resize(room);
    lines.last() += QChar(0x2026);
    cut = true;
  }
  QStringList shown;
  QStringList plain;
  for (qsizetype number = 0; number < lines.size(); ++number) {
    int width = contentsRect().width();
    if (number == 0) width -= fontMetrics().horizontalAdvance(plain_links);
    const QString line = ElideWords(fontMetrics(), lines[number], std::max(width, 0));
    cut = cut || line != lines[number];
    QString html = line.toHtmlEscaped();
    if (number == 0 && !links.isEmpty()) {
      html += (line.isEmpty() ? QString() : kSeparator) + links.join(kSeparator);
    }
    shown.append(html);
    plain.append(number == 0 && !links_.isEmpty()
                     ? (line.isEmpty() ? plain_links.mid(kSeparator.size()) : line + plain_links)
                     : line);
  }
  setText(QStringLiteral("<span style=\"white-space:pre\">%1</span>")
              .arg(shown.join(QStringLiteral("<br>"))));
  shown_ = plain.join(QLatin1Char('\n'));
  setToolTip(cut ? text_ : QString());
}
