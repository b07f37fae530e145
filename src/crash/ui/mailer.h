// Hands a bug report to the operator's mail program through xdg-email: no recipient, the subject
// "bug report", the body "please find the bug report attached", and copies of the attachments.
// Nothing goes to a server from here. xdg-email follows $MAILER when it is set.
#pragma once

#include <QImage>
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

// Writes the attachments into a new folder readable by the operator only and returns their paths.
// The folder stays: the mail program may read the files after xdg-email has returned.
// Throws std::runtime_error when they cannot be written.
QStringList WriteAttachments(const MailContent& content);

// xdg-email's arguments for `attachments`.
QStringList MailArguments(const QStringList& attachments);

// Starts xdg-email and waits for it under the window "Sending bug report...", keeping the event
// loop running. True when it reports success (exit status 0).
bool RunMailProgram(const QStringList& arguments);

}  // namespace crash
