// Hands a bug report to the operator's mail program through xdg-email: no recipient, the subject
// "bug report", the body "please find the bug report attached", and copies of the attachments.
// Nothing goes to a server from here. xdg-email follows $MAILER when it is set.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

namespace crash {

struct MailContent {
  std::string report;                                // attached as "bugreport.txt"
  std::optional<std::filesystem::path> report_file;  // the bug report file, when there is one
  std::optional<QImage> screenshot;                  // attached as "screenshot.png", 8 bits a pixel
};

struct Attachments {
  QString folder;  // readable by the operator only
  QStringList files;
};

// Writes the attachments into a new folder and returns it with their paths. The folder stays
// while the program runs, since the mail program may read the files after xdg-email has returned:
// it goes with RemoveAttachments, or when the application object ends (they may show customer
// data). Throws std::runtime_error when they cannot be written.
Attachments WriteAttachments(const MailContent& content);

// Removes a folder WriteAttachments made, with its files.
void RemoveAttachments(const QString& folder);

// xdg-email's arguments for `attachments`.
QStringList MailArguments(const QStringList& attachments);

struct MailResult {
  bool sent = false;  // xdg-email reported success (exit status 0)
  QString why;        // when not sent: what went wrong, in words
};

// Starts xdg-email and waits for it under the window "Sending bug report...", keeping the event
// loop running.
MailResult RunMailProgram(const QStringList& arguments);

// What xdg-email's exit status means, in a sentence that names the status: 0 is success (a mail
// program was started), any status xdg-email does not document is an error it does not name.
QString MailExitStatusText(int exit_status);

}  // namespace crash
