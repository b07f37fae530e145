// "send bug report": the send assistant, then the mail program.
#pragma once

#include <QImage>
#include <filesystem>
#include <functional>
#include <string>

#include "crash/contact.h"

class QWidget;

namespace crash {

// Runs the send assistant over `parent` and, unless it is cancelled, mails `report` with the
// operator's contact and description, a copy of the bug report file and the screenshot when
// chosen. Remembers or forgets the contact in `store` as "remember me" says. After a successful
// send the bug report file is deleted. When sending fails, the attachments are removed at once,
// `save` keeps the report (true when it is in `report_file`), and a box says "Sorry, sending the
// bug report didn't work.", why, and where the report was saved. Returns whether the report went
// to the mail program.
bool SendBugReport(const std::string& report, const QImage& screenshot, const ContactStore& store,
                   const std::filesystem::path& report_file, const std::function<bool()>& save,
                   QWidget* parent);

}  // namespace crash
