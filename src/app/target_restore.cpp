#include "app/target_restore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "app/translated.h"
#include "crash/ui/title_fit.h"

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
      QMessageBox::Question, Translated(i18n::Tr("Restore the target")),
      Formatted(
          i18n::Tr("Replace the target %s by its backup of %s, made before the run? Everything "
                   "written to the target since then is lost. The backup is %s."),
          target, BackupTime(backup), backup),
      QMessageBox::NoButton, parent);
  QAbstractButton* restore =
      question.addButton(Translated(i18n::Tr("Restore")), QMessageBox::AcceptRole);
  question.setDefaultButton(question.addButton(QMessageBox::Cancel));
  FitTitle(question);
  question.exec();
  return question.clickedButton() == restore;
}

QString RestoreLinkText() {
  return Translated(i18n::Tr("restore the target as it was before the run"));
}

QString RestoringText() {
  return Translated(i18n::Tr("restoring the target from the backup…"));
}

QString RestoredText(const QString& backup) {
  return Formatted(i18n::Tr("The target was restored as it was before the run from the backup %s."),
                   backup);
}

QString NotRestoredText(const QString& reason) {
  return Formatted(i18n::Tr("The target could not be restored: %s"), reason);
}
