#include "app/target_restore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "crash/ui/title_fit.h"
#include "i18n/translate.h"

namespace {

QString Translated(const char* text, std::initializer_list<std::string_view> values = {}) {
  return QString::fromStdString(i18n::Format(i18n::Tr(text), values));
}

}  // namespace

QString BackupTime(const QString& path) {
  static const QRegularExpression kStamp(QStringLiteral("-(\\d{8}-\\d{6})\\.fbk$"));
  const QRegularExpressionMatch stamp = kStamp.match(QFileInfo(path).fileName());
  QDateTime made;
  if (stamp.hasMatch()) {
    made = QDateTime::fromString(stamp.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
  }
  if (!made.isValid()) made = QFileInfo(path).lastModified();
  return made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool ConfirmRestore(QWidget* parent, const QString& backup, const QString& target) {
  QMessageBox question(
      QMessageBox::Question, Translated("Restore the target"),
      Translated("Replace the target %s by its backup of %s, made before the run? Everything "
                 "written to the target since then is lost. The backup is %s.",
                 {target.toStdString(), BackupTime(backup).toStdString(), backup.toStdString()}),
      QMessageBox::NoButton, parent);
  QAbstractButton* restore = question.addButton(Translated("Restore"), QMessageBox::AcceptRole);
  question.setDefaultButton(question.addButton(QMessageBox::Cancel));
  FitTitle(question);
  question.exec();
  return question.clickedButton() == restore;
}

QString RestoreLinkText() {
  return Translated("restore the target as it was before the run");
}

QString RestoringText() {
  return Translated("restoring the target from the backup…");
}

QString RestoredText(const QString& backup) {
  return Translated("The target was restored as it was before the run from the backup %s.",
                    {backup.toStdString()});
}

QString NotRestoredText(const QString& reason) {
  return Translated("The target could not be restored: %s", {reason.toStdString()});
}
