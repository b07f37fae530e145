// The send assistant: three pages that collect who sends a bug report, what they were doing and
// whether a screenshot goes with it. Each page has "Continue", "Skip" (usable on the second page
// only) and "Cancel"; "Continue" stays disabled until the page's required field is filled, and the
// email until it is an address (the page says so). A required field's label ends with "*", which
// its page explains ("* required"); while empty the field also reads "required".
// The screenshot page warns that the picture may show customer data and offers the editor that
// blacks out parts of it.
#pragma once

#include <QDialog>
#include <QImage>
#include <optional>

#include "crash/contact.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace crash {

class SendAssistant : public QDialog {
  Q_OBJECT

 public:
  // The fields start with `remembered`, and "remember me" is checked when there is one. A null
  // `screenshot` leaves nothing to attach.
  SendAssistant(const std::optional<Contact>& remembered, const QImage& screenshot,
                QWidget* parent);

  Contact GetContact() const;
  bool Remember() const;
  QString Details() const;  // empty when skipped
  // The screenshot as edited, unless its check box was cleared.
  std::optional<QImage> Screenshot() const;

 private:
  void Continue();
  void ShowPage(int index);
  void UpdateButtons();
  bool EmailIsAnAddress() const;
  void EditScreenshot();
  void ShowPreview();

  QImage screenshot_;
  QStackedWidget* pages_;
  QLabel* heading_;
  QLineEdit* name_;
  QLineEdit* email_;
  QLabel* email_refused_;
  QCheckBox* remember_;
  QPlainTextEdit* details_;
  QCheckBox* attach_;
  QToolButton* preview_;
  QPushButton* continue_;
  QPushButton* skip_;
};

}  // namespace crash
