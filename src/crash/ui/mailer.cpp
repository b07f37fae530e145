#include "crash/ui/mailer.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "crash/ui/status_window.h"

namespace crash {
namespace {

constexpr const char* kMailProgram = "xdg-email";
constexpr const char* kEarlierReportsName = "earlier-bugreports.txt";

[[noreturn]] void ThrowNotWritten(const QString& path) {
  throw std::runtime_error("cannot write the attachment " + path.toStdString());
}

}  // namespace

QStringList WriteAttachments(const MailContent& content) {
  QTemporaryDir folder(QDir::tempPath() + "/norva2kesto-bugreport-XXXXXX");  // mode 0700
  if (!folder.isValid()) ThrowNotWritten(folder.path());
  folder.setAutoRemove(false);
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

QStringList MailArguments(const QStringList& attachments) {
  QStringList arguments{"--subject", "bug report", "--body", "please find the bug report attached"};
  for (const QString& attachment : attachments) arguments << "--attach" << attachment;
  return arguments;
}

bool RunMailProgram(const QStringList& arguments) {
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
  return mailer.exitStatus() == QProcess::NormalExit && mailer.error() != QProcess::FailedToStart &&
         mailer.exitCode() == 0;
}

}  // namespace crash
