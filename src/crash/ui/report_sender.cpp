#include "crash/ui/report_sender.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "crash/report/secrets.h"
#include "crash/ui/mailer.h"
#include "crash/ui/send_assistant.h"
#include "crash/ui/title_fit.h"

namespace crash {
namespace {

std::string WithSender(const std::string& report, const SendAssistant& assistant) {
  const Contact contact = assistant.GetContact();
  ReportText sender;
  sender.Section("sender");
  sender.Line("name: " + contact.name);
  sender.Line("email: " + contact.email);
  sender.Section("what the operator was doing");
  const QString details = assistant.Details();
  sender.Line(details.isEmpty() ? std::string("(skipped)") : details.toStdString());
  return report + Scrub(sender.Text());
}

// Failing to remember must not keep the report from going.
void Remember(const ContactStore& store, bool had_contact, const SendAssistant& assistant) {
  if (!store.save) return;
  try {
    if (assistant.Remember()) {
      store.save(assistant.GetContact());
    } else if (had_contact) {
      store.save(std::nullopt);
    }
  } catch (const std::exception&) {
  }
}

std::optional<Contact> Remembered(const ContactStore& store) {
  try {
    return store.load ? store.load() : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;  // an unreadable settings file only costs the pre-filled fields
  }
}

MailResult Mail(const MailContent& content) {
  Attachments attachments;
  try {
    attachments = WriteAttachments(content);
  } catch (const std::exception& error) {
    return {false, QString::fromStdString(error.what())};
  }
  MailResult result = RunMailProgram(MailArguments(attachments.files));
  // Nobody reads them now; the report and the screenshot may show customer data.
  if (!result.sent) RemoveAttachments(attachments.folder);
  return result;
}

void TellFailure(const QString& why, bool saved, const std::filesystem::path& report_file,
                 QWidget* parent) {
  QString text = QObject::tr("Sorry, sending the bug report didn't work.") + "\n\n" + why + "\n\n";
  text += saved ? QObject::tr("The bug report was saved in %1.")
                      .arg(QString::fromStdString(report_file.string()))
                : QObject::tr("The bug report could not be saved either.");
  QMessageBox box(QMessageBox::Warning, QFileInfo(QApplication::applicationFilePath()).fileName(),
                  text, QMessageBox::Ok, parent);
  FitTitle(box);
  box.exec();
}

}  // namespace

bool SendBugReport(const std::string& report, const QImage& screenshot, const ContactStore& store,
                   const std::filesystem::path& report_file, const std::function<bool()>& save,
                   QWidget* parent) {
  const std::optional<Contact> remembered = Remembered(store);
  SendAssistant assistant(remembered, screenshot, parent);
  if (assistant.exec() != QDialog::Accepted) return false;
  Remember(store, remembered.has_value(), assistant);

  const MailResult result =
      Mail({WithSender(report, assistant), report_file, assistant.Screenshot()});
  if (!result.sent) {
    TellFailure(result.why, save(), report_file, parent);
    return false;
  }
  BugReportFile(report_file).Remove();
  return true;
}

}  // namespace crash
