#include "crash/ui/send_assistant.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "crash/ui/screenshot_editor.h"

namespace crash {
namespace {

enum Page { kContact, kDetails, kScreenshot };
constexpr int kDetailLines = 9;
constexpr QSize kPreviewSize(320, 200);

QString PageTitle(int page) {
  switch (page) {
    case kContact:
      return QObject::tr("Contact Information");
    case kDetails:
      return QObject::tr("Error Details");
    default:
      return QObject::tr("Screenshot Configuration");
  }
}

// A required field's label ends with "*", which RequiredNote explains on its page: unlike the
// field's placeholder, the mark stays when the field is filled, or starts filled.
QString Required(const QString& label) {
  return label + QStringLiteral(" *");
}

QLabel* RequiredNote() {
  auto* note = new QLabel(QObject::tr("* required"));
  note->setObjectName("required");
  return note;
}

}  // namespace

SendAssistant::SendAssistant(const std::optional<Contact>& remembered, const QImage& screenshot,
                             QWidget* parent)
    : QDialog(parent), screenshot_(screenshot) {
  heading_ = new QLabel(this);
  QFont heading_font = heading_->font();
  heading_font.setBold(true);
  heading_->setFont(heading_font);

  auto* contact_page = new QWidget;
  auto* contact_form = new QFormLayout(contact_page);
  name_ = new QLineEdit(remembered ? QString::fromStdString(remembered->name) : QString());
  name_->setObjectName("name");
  name_->setPlaceholderText(tr("optional"));
  email_ = new QLineEdit(remembered ? QString::fromStdString(remembered->email) : QString());
  email_->setObjectName("email");
  email_->setPlaceholderText(tr("required"));
  email_refused_ = new QLabel(tr("This is not an email address."));
  email_refused_->setObjectName("email refused");
  QPalette refused_palette = email_refused_->palette();
  refused_palette.setColor(QPalette::WindowText, Qt::darkRed);
  email_refused_->setPalette(refused_palette);
  remember_ = new QCheckBox(tr("remember me"));
  remember_->setObjectName("remember");
  remember_->setChecked(remembered.has_value());
  contact_form->addRow(tr("your name:"), name_);
  contact_form->addRow(Required(tr("your email:")), email_);
  contact_form->addRow(QString(), email_refused_);
  contact_form->addRow(remember_);
  contact_form->addRow(RequiredNote());

  auto* details_page = new QWidget;
  auto* details_layout = new QVBoxLayout(details_page);
  details_ = new QPlainTextEdit;
  details_->setObjectName("details");
  details_->setPlaceholderText(tr("required"));
  const QMargins margins = details_->contentsMargins();
  details_->setFixedHeight(details_->fontMetrics().lineSpacing() * kDetailLines + margins.top() +
                           margins.bottom() +
                           2 * static_cast<int>(details_->document()->documentMargin()));
  details_layout->addWidget(
      new QLabel(Required(tr("what were you doing when the error occurred?"))));
  details_layout->addWidget(details_);
  details_layout->addWidget(RequiredNote());
  details_layout->addStretch();

  auto* screenshot_page = new QWidget;
  auto* screenshot_layout = new QVBoxLayout(screenshot_page);
  attach_ = new QCheckBox(tr("attach a screenshot to the bug report"));
  attach_->setObjectName("attach");
  attach_->setChecked(!screenshot_.isNull());
  attach_->setEnabled(!screenshot_.isNull());
  preview_ = new QToolButton;
  preview_->setObjectName("screenshot");
  preview_->setToolTip(tr("click to edit the screenshot"));
  preview_->setIconSize(kPreviewSize);
  preview_->setEnabled(attach_->isChecked());
  auto* warning = new QLabel(
      tr("The screenshot shows the whole screen, and it may show customer data (names, CPF and "
         "CNPJ numbers). Black out what should not be sent, or leave the screenshot out."));
  warning->setObjectName("customer data");
  warning->setWordWrap(true);
  auto* black_out = new QPushButton(tr("black out parts of the screenshot..."));
  black_out->setObjectName("black out");
  black_out->setEnabled(attach_->isChecked());
  screenshot_layout->addWidget(attach_);
  screenshot_layout->addWidget(warning);
  screenshot_layout->addWidget(preview_, 0, Qt::AlignHCenter);
  screenshot_layout->addWidget(black_out, 0, Qt::AlignHCenter);
  screenshot_layout->addStretch();
  connect(attach_, &QCheckBox::toggled, preview_, &QWidget::setEnabled);
  connect(attach_, &QCheckBox::toggled, black_out, &QWidget::setEnabled);
  connect(preview_, &QToolButton::clicked, this, [this] { EditScreenshot(); });
  connect(black_out, &QPushButton::clicked, this, [this] { EditScreenshot(); });
  ShowPreview();

  pages_ = new QStackedWidget;
  pages_->addWidget(contact_page);
  pages_->addWidget(details_page);
  pages_->addWidget(screenshot_page);

  continue_ = new QPushButton(tr("Continue"));
  continue_->setDefault(true);
  skip_ = new QPushButton(tr("Skip"));
  auto* cancel = new QPushButton(tr("Cancel"));
  connect(continue_, &QPushButton::clicked, this, [this] { Continue(); });
  connect(skip_, &QPushButton::clicked, this, [this] { ShowPage(kScreenshot); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(email_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(details_, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(continue_);
  buttons->addWidget(skip_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(pages_, 1);
  layout->addLayout(buttons);
  ShowPage(kContact);
}

Contact SendAssistant::GetContact() const {
  return {name_->text().trimmed().toStdString(), email_->text().trimmed().toStdString()};
}

bool SendAssistant::Remember() const {
  return remember_->isChecked();
}

QString SendAssistant::Details() const {
  return details_->toPlainText().trimmed();
}

std::optional<QImage> SendAssistant::Screenshot() const {
  if (!attach_->isChecked()) return std::nullopt;
  return screenshot_;
}

void SendAssistant::Continue() {
  if (!continue_->isEnabled()) return;
  if (pages_->currentIndex() == kScreenshot) {
    accept();
  } else {
    ShowPage(pages_->currentIndex() + 1);
  }
}

void SendAssistant::ShowPage(int index) {
  pages_->setCurrentIndex(index);
  setWindowTitle(PageTitle(index));
  heading_->setText(PageTitle(index));
  UpdateButtons();
  if (index == kContact) email_->setFocus();
  if (index == kDetails) details_->setFocus();
}

bool SendAssistant::EmailIsAnAddress() const {
  // A name, "@", and a domain with a dot; no blanks.
  static const QRegularExpression address(QStringLiteral("^[^@\\s]+@[^@\\s.]+(\\.[^@\\s.]+)+$"));
  return address.match(email_->text().trimmed()).hasMatch();
}

void SendAssistant::UpdateButtons() {
  const int page = pages_->currentIndex();
  const bool filled = page == kContact   ? EmailIsAnAddress()
                      : page == kDetails ? !details_->toPlainText().trimmed().isEmpty()
                                         : true;
  email_refused_->setVisible(!email_->text().trimmed().isEmpty() && !EmailIsAnAddress());
  continue_->setEnabled(filled);
  skip_->setEnabled(page == kDetails);
}

void SendAssistant::EditScreenshot() {
  ScreenshotEditor editor(screenshot_, this);
  if (editor.exec() != QDialog::Accepted) return;
  screenshot_ = editor.Image();
  ShowPreview();
}

void SendAssistant::ShowPreview() {
  if (screenshot_.isNull()) {
    preview_->setText(tr("no screenshot available"));
    return;
  }
  preview_->setIcon(QPixmap::fromImage(
      screenshot_.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace crash
