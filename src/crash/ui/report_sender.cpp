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

bool Mail(const MailContent& content) {
  try {
    return RunMailProgram(MailArguments(WriteAttachments(content)));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool SendBugReport(const std::string& report, const QImage& screenshot, const ContactStore& store,
                   const std::filesystem::path& report_file, QWidget* parent) {
  const std::optional<Contact> remembered = Remembered(store);
  SendAssistant assistant(remembered, screenshot, parent);
  if (assistant.exec() != QDialog::Accepted) return false;
  Remember(store, remembered.has_value(), assistant);

  if (!Mail({WithSender(report, assistant), report_file, assistant.Screenshot()})) {
    QMessageBox::warning(parent, QFileInfo(QApplication::applicationFilePath()).fileName(),
                         QObject::tr("Sorry, sending the bug report didn't work."));
    return false;
  }
  BugReportFile(report_file).Remove();
  return true;
}

}  // namespace crash
