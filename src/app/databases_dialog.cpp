#include "app/databases_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "app/count_text.h"
#include "app/translated.h"
#include "crash/ui/title_fit.h"
#include "db/error.h"
#include "i18n/translate.h"

namespace {

// A function, not a constant: the catalogue is bound after static initialisation.
QString FileFilters() {
  // TRANSLATORS: the file dialog's filters; keep each pattern in parentheses and the ";;".
  return Translated(
      i18n::Tr("Firebird databases (*.fdb *.FDB *.kst *.KST *.gdb *.GDB);;All files (*)"));
}

QLabel* Wrapped(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

QString WhyNotOpened(const db::ServerError& error) {
  using Kind = db::ServerError::Kind;
  switch (error.GetKind()) {
    case Kind::kFileNotFound:
      return Translated(
          i18n::Tr("It does not open: the file does not exist, or a folder of its path does not. "
                   "Choose the file again."));
    case Kind::kNotADatabase:
      return Translated(i18n::Tr("It does not open: the file is not a Firebird database."));
    case Kind::kFileInUse:
      return Translated(
          i18n::Tr("It does not open: another program has the database file open. Close that "
                   "program and test again."));
    case Kind::kLoginRefused:
      return Translated(
          i18n::Tr("It does not open: the server refused the user name and password. Correct them "
                   "and test again."));
    case Kind::kPermission:
      return Formatted(i18n::Tr("It does not open: you may not open and write this file (%s). Ask "
                                "for read and write rights on it."),
                       QString::fromUtf8(error.what()));
    case Kind::kConnectionLost:
      return Formatted(i18n::Tr("It does not open: the server cannot be reached (%s)."),
                       QString::fromUtf8(error.what()));
    default:
      return Formatted(i18n::Tr("It does not open: %s"), QString::fromUtf8(error.what()));
  }
}

}  // namespace

DatabasesDialog::DatabasesDialog(const conversion::ConnectionSettings& current,
                                 const RecentDatabases& recent, const QString& reason,
                                 Tester tester, PasswordStore& store, QWidget* parent)
    : QDialog(parent), current_(current), tester_(std::move(tester)) {
  setObjectName(QStringLiteral("DatabasesDialog"));
  setWindowTitle(Translated(i18n::Tr("Databases")));
  auto* layout = new QVBoxLayout(this);

  problem_ = Wrapped(reason, this);
  problem_->setObjectName(QStringLiteral("problem"));
  problem_->setVisible(!reason.isEmpty());
  layout->addWidget(problem_);
  layout->addWidget(Wrapped(
      Translated(
          i18n::Tr("Each database is a file of this machine or host:path of a Firebird server.")),
      this));

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  source_ = AddDatabase(Role::kSource, QString::fromStdString(current.source_database),
                        recent.sources, grid, 0);
  target_ = AddDatabase(Role::kTarget, QString::fromStdString(current.target_database),
                        recent.targets, grid, 2);

  user_ = new QLineEdit(QString::fromStdString(current.user), this);
  user_->setObjectName(QStringLiteral("user"));
  auto* user_label = new QLabel(Translated(i18n::Tr("&User:")), this);
  user_label->setBuddy(user_);
  grid->addWidget(user_label, 4, 0);
  grid->addWidget(user_, 4, 1, 1, 3);

  password_ = new QLineEdit(QString::fromStdString(current.password), this);
  password_->setObjectName(QStringLiteral("password"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setAccessibleName(Translated(i18n::Tr("Password")));
  auto* password_label = new QLabel(Translated(i18n::Tr("&Password:")), this);
  password_label->setBuddy(password_);
  grid->addWidget(password_label, 5, 0);
  grid->addWidget(password_, 5, 1, 1, 3);

  remember_ = new QCheckBox(
      Translated(i18n::Tr("&Remember the password in the desktop's secret store")), this);
  remember_->setObjectName(QStringLiteral("remember"));
  grid->addWidget(remember_, 6, 1, 1, 3);
  store_note_ = Wrapped(QString(), this);
  store_note_->setObjectName(QStringLiteral("storeNote"));
  store_note_->hide();
  grid->addWidget(store_note_, 7, 1, 1, 3);
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  connect(buttons, &QDialogButtonBox::accepted, this, &DatabasesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Whether a password is remembered for the user, and whether a secret store answers at all.
  const QPointer<DatabasesDialog> self(this);
  store.Read(user_->text(), [self](const PasswordStore::Answer& answer) {
    if (!self) return;
    if (!answer.failure.isEmpty()) {
      self->remember_->setChecked(false);
      self->remember_->setEnabled(false);
      self->store_note_->setText(
          Formatted(i18n::Tr("No secret store answered (%s), so the password cannot be "
                             "remembered: it is asked for again the next time the program "
                             "starts."),
                    answer.failure));
      self->store_note_->show();
      self->FitText();
      return;
    }
    if (answer.found) {
      self->remember_->setChecked(true);
      if (self->password_->text().isEmpty()) self->password_->setText(answer.password);
    }
  });

  resize(640, sizeHint().height());
  FitText();
  FitTitle(*this);
  source_.path->setFocus();
}

DatabasesDialog::DatabaseParts DatabasesDialog::AddDatabase(Role role, const QString& path,
                                                            const QStringList& recent,
                                                            QGridLayout* grid, int row) {
  const bool source = role == Role::kSource;
  DatabaseParts parts;
  parts.path = new QComboBox(this);
  parts.path->setObjectName(source ? QStringLiteral("sourcePath") : QStringLiteral("targetPath"));
  parts.path->setEditable(true);
  parts.path->setInsertPolicy(QComboBox::NoInsert);
  parts.path->addItems(recent);
  parts.path->setEditText(path);
  parts.path->setMinimumContentsLength(40);
  parts.path->setAccessibleName(source ? Translated(i18n::Tr("Source database"))
                                       : Translated(i18n::Tr("Target database")));
  auto* label = new QLabel(
      source ? Translated(i18n::Tr("&Source:")) : Translated(i18n::Tr("&Target:")), this);
  label->setBuddy(parts.path);
  parts.browse = new QPushButton(Translated(i18n::Tr("Browse…")), this);
  parts.browse->setAccessibleName(source ? Translated(i18n::Tr("Browse for the source database"))
                                         : Translated(i18n::Tr("Browse for the target database")));
  parts.browse->setAutoDefault(false);
  parts.test = new QPushButton(Translated(i18n::Tr("Test connection")), this);
  parts.test->setObjectName(source ? QStringLiteral("testSource") : QStringLiteral("testTarget"));
  parts.test->setAccessibleName(source ? Translated(i18n::Tr("Test the source connection"))
                                       : Translated(i18n::Tr("Test the target connection")));
  parts.test->setAutoDefault(false);
  parts.result = Wrapped(QString(), this);
  // Room for a test's report of three lines from the start, so the dialog does not jump.
  parts.result->setMinimumHeight(parts.result->fontMetrics().lineSpacing() * 3);
  parts.result->setObjectName(source ? QStringLiteral("sourceResult")
                                     : QStringLiteral("targetResult"));
  grid->addWidget(label, row, 0);
  grid->addWidget(parts.path, row, 1);
  grid->addWidget(parts.browse, row, 2);
  grid->addWidget(parts.test, row, 3);
  grid->addWidget(parts.result, row + 1, 1, 1, 3);
  connect(parts.browse, &QPushButton::clicked, this, [this, role] { Browse(role); });
  connect(parts.test, &QPushButton::clicked, this, [this, role] { Test(role); });
  return parts;
}

void DatabasesDialog::FitText() {
  // Wrapped texts grow in height, and the dialog with them, so that none is cut: a grid layout
  // does not ask its labels how high their width makes them.
  for (QLabel* label : {source_.result, target_.result, store_note_, problem_}) {
    if (label->width() > 0) {
      label->setMinimumHeight(
          std::max(label->minimumHeight(), label->heightForWidth(label->width())));
    }
  }
  const int wanted = layout()->totalHeightForWidth(width());
  if (wanted > height()) resize(width(), wanted);
}

conversion::ConnectionSettings DatabasesDialog::Chosen() const {
  conversion::ConnectionSettings chosen = current_;
  chosen.source_database = source_.path->currentText().trimmed().toStdString();
  chosen.target_database = target_.path->currentText().trimmed().toStdString();
  chosen.source_origin = i18n::Tr("the Databases dialog's source");
  chosen.target_origin = i18n::Tr("the Databases dialog's target");
  chosen.looked_for.clear();  // named in the dialog, not looked for in files
  chosen.user = user_->text().trimmed().toStdString();
  chosen.password = password_->text().toStdString();
  return chosen;
}

bool DatabasesDialog::RememberPassword() const {
  return remember_->isEnabled() && remember_->isChecked();
}

void DatabasesDialog::accept() {
  try {
    conversion::CheckDatabaseNames(Chosen());
  } catch (const conversion::SettingsError& error) {
    problem_->setText(QString::fromStdString(error.what()));
    problem_->show();
    FitText();
    return;
  }
  QDialog::accept();
}

void DatabasesDialog::Browse(Role role) {
  const DatabaseParts& parts = Part(role);
  const QString chosen = QFileDialog::getOpenFileName(
      this,
      role == Role::kSource ? Translated(i18n::Tr("Source database"))
                            : Translated(i18n::Tr("Target database")),
      QFileInfo(parts.path->currentText()).absolutePath(), FileFilters());
  if (!chosen.isEmpty()) parts.path->setEditText(chosen);
}

void DatabasesDialog::Test(Role role) {
  const DatabaseParts& parts = Part(role);
  parts.test->setEnabled(false);
  parts.result->setText(Translated(i18n::Tr("Testing the connection…")));
  const QPointer<DatabasesDialog> self(this);
  tester_(role, Chosen(), [self, role](conversion::ProbeResult result, std::exception_ptr error) {
    if (!self) return;
    const DatabaseParts& tested = self->Part(role);
    tested.test->setEnabled(true);
    tested.result->setText(error ? TestFailureText(error) : TestText(result));
  });
}

QString DatabasesDialog::TestText(const conversion::ProbeResult& result) {
  QStringList tables;
  for (const conversion::TableCount& table : result.tables) {
    const QString name = QString::fromStdString(table.table);
    // TRANSLATORS: a table and its rows, "ACADPROD 1,234 rows".
    tables.append(table.rows >= 0 ? Formatted(i18n::Tr("%1$s %2$s"), name, RowCountText(table.rows))
                                  : Formatted(i18n::Tr("%1$s cannot be read (%2$s)"), name,
                                              QString::fromStdString(table.error)));
  }
  return Formatted(i18n::Tr("Opened: SQL dialect %1$s. %2$s."), QString::number(result.dialect),
                   tables.join(QStringLiteral(", ")));
}

QString DatabasesDialog::TestFailureText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const db::ServerError& server_error) {
    return WhyNotOpened(server_error);
  } catch (const std::exception& other) {
    return Formatted(i18n::Tr("It does not open: %s"), QString::fromUtf8(other.what()));
  } catch (...) {
    return Translated(i18n::Tr("It does not open, for a reason the program does not know."));
  }
}
