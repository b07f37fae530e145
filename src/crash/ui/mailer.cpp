#include "crash/ui/mailer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "crash/ui/status_window.h"

namespace crash {
namespace {

constexpr const char* kMailProgram = "xdg-email";
constexpr const char* kEarlierReportsName = "earlier-bugreports.txt";

[[noreturn]] void ThrowNotWritten(const QString& path) {
  throw std::runtime_error("cannot write the attachment " + path.toStdString());
}

// The attachment folders still there, removed when the application object ends.
QStringList& Folders() {
  static QStringList folders;
  return folders;
}

void RemoveFoldersLeft() {
  for (const QString& left : Folders()) QDir(left).removeRecursively();
  Folders().clear();
}

void RemoveAtExit(const QString& folder) {
  static std::once_flag registered;
  std::call_once(registered, [] { qAddPostRoutine(RemoveFoldersLeft); });
  Folders().append(folder);
}

QStringList WriteFiles(const QTemporaryDir& folder, const MailContent& content) {
  QStringList attachments;
  const QString report_path = folder.filePath("bugreport.txt");
  QFile report(report_path);
  if (!report.open(QIODevice::WriteOnly) ||
      report.write(content.report.data(), static_cast<qint64>(content.report.size())) !=
          static_cast<qint64>(content.report.size())) {
    ThrowNotWritten(report_path);
  }
  report.close();
  attachments << report_path;

  if (content.report_file && std::filesystem::exists(*content.report_file)) {
    const QString copy = folder.filePath(kEarlierReportsName);
    if (!QFile::copy(QString::fromStdString(content.report_file->string()), copy)) {
      ThrowNotWritten(copy);
    }
    attachments << copy;
  }

  if (content.screenshot && !content.screenshot->isNull()) {
    const QString screenshot_path = folder.filePath("screenshot.png");
    if (!content.screenshot->convertToFormat(QImage::Format_Indexed8)
             .save(screenshot_path, "PNG")) {
      ThrowNotWritten(screenshot_path);
    }
    attachments << screenshot_path;
  }
  return attachments;
}

}  // namespace

Attachments WriteAttachments(const MailContent& content) {
  QTemporaryDir folder(QDir::tempPath() + "/norva2kesto-bugreport-XXXXXX");  // mode 0700
  if (!folder.isValid()) ThrowNotWritten(folder.path());
  folder.setAutoRemove(false);
  Attachments attachments{folder.path(), {}};
  RemoveAtExit(attachments.folder);
  try {
    attachments.files = WriteFiles(folder, content);
  } catch (...) {
    RemoveAttachments(attachments.folder);
    throw;
  }
  return attachments;
}

void RemoveAttachments(const QString& folder) {
  QDir(folder).removeRecursively();
  Folders().removeAll(folder);
}

QStringList MailArguments(const QStringList& attachments) {
  QStringList arguments{"--subject", "bug report", "--body", "please find the bug report attached"};
  for (const QString& attachment : attachments) arguments << "--attach" << attachment;
  return arguments;
}

MailResult RunMailProgram(const QStringList& arguments) {
  StatusWindow sending(QObject::tr("Sending bug report..."), QObject::tr("Sending bug report..."));
  sending.ShowNow();
  QProcess mailer;
  mailer.setProcessChannelMode(QProcess::ForwardedChannels);
  QEventLoop loop;
  QObject::connect(&mailer, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&mailer, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  mailer.start(kMailProgram, arguments);
  if (mailer.state() != QProcess::NotRunning) loop.exec();  // else it failed to start at once
  if (mailer.error() == QProcess::FailedToStart) {
    return {false, QObject::tr("%1 could not be started; it comes with the package xdg-utils.")
                       .arg(kMailProgram)};
  }
  if (mailer.exitStatus() != QProcess::NormalExit) {
    return {false, QObject::tr("%1 ended abnormally.").arg(kMailProgram)};
  }
  if (mailer.exitCode() != 0) return {false, MailExitStatusText(mailer.exitCode())};
  return {true, {}};
}

QString MailExitStatusText(int exit_status) {
  // xdg-email's exit statuses 0 to 5, as its manual page lists them.
  static const char* const kMeanings[] = {
      QT_TR_NOOP("it started the mail program"),
      QT_TR_NOOP("it found an error in its command line"),
      QT_TR_NOOP("one of the attachments does not exist"),
      QT_TR_NOOP("no mail program is set up on this computer"),
      QT_TR_NOOP("the mail program could not take the report"),
      QT_TR_NOOP("it may not read one of the attachments"),
  };
  const bool known = exit_status >= 0 && exit_status < static_cast<int>(std::size(kMeanings));
  return QObject::tr("%1 ended with the exit status %2: %3.")
      .arg(kMailProgram)
      .arg(exit_status)
      .arg(known ? QObject::tr(kMeanings[exit_status]) : QObject::tr("an error it does not name"));
}

}  // namespace crash
