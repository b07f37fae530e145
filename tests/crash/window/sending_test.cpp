#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <stdexcept>

#include "crash/last_chance.h"
#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "crash/ui/exception_box.h"
#include "crash/ui/mailer.h"
#include "crash/ui/send_assistant.h"
#include "modal_driver.h"
#include "stand_in_window.h"
#include "support/environment.h"

namespace crash {
namespace {

using crash_test::Button;
using crash_test::ClickLater;
using crash_test::ConnectToMissingDatabase;
using crash_test::ModalDriver;
using crash_test::StandInWindow;

// What the stand-in mail program received.
struct Mail {
  QUrlQuery query;
  QString recipient;
  QStringList attachment_names;
};

class SendingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The attachments' folders outlive a send (the mail program reads them later): keep them here.
    tmpdir_.emplace("TMPDIR", folder_.path().toStdString());
    mailer_.emplace("MAILER", "/bin/bash " STAND_IN_MAILER);
    mail_dir_.emplace("STAND_IN_MAIL_DIR", mail_folder_.path().toStdString());
    Install({file_.Path(),
             {[this] { return remembered_; },
              [this](const std::optional<Contact>& c) { remembered_ = c; }}});
    file_.Append(
        "date/time           : 2026-12-01 08:00:00 +0000\n"
        "error class         : db::ServerError\n");  // an earlier, unsent report
  }

  // Clicks "send bug report" and fills the assistant's pages; then, when the mail program has
  // had its turn (and any message about it is closed), continues the application.
  void DriveSending(ModalDriver& driver) {
    driver
        .When<ExceptionBox>([](ExceptionBox* box) {
          ClickLater(Button(box, "send bug report"));
          return true;
        })
        .When<SendAssistant>([](SendAssistant* assistant) {
          assistant->findChild<QLineEdit*>("name")->setText("Maria");
          assistant->findChild<QLineEdit*>("email")->setText("maria@example.com");
          assistant->findChild<QCheckBox*>("remember")->setChecked(true);
          Button(assistant, "Continue")->click();
          assistant->findChild<QPlainTextEdit*>("details")->setPlainText("pressed BitBtn1");
          Button(assistant, "Continue")->click();
          ClickLater(Button(assistant, "Continue"));  // sends, screenshot attached
          return true;
        });
  }

  // Continues in the box once the mail program has been run: the box is active again while the
  // assistant closes, before the mail program starts.
  void ContinueInBox(ModalDriver& driver) {
    driver.When<ExceptionBox>([this](ExceptionBox* box) {
      if (!QFile::exists(QDir(mail_folder_.path()).filePath("uri"))) return false;
      send_enabled_after_ = Button(box, "send bug report")->isEnabled();
      ClickLater(Button(box, "continue application"));
      return true;
    });
  }

  void FailOnce() {
    StandInWindow window(ConnectToMissingDatabase, StandInWindow::Catching::kOwnCatch);
    window.setStyleSheet("background: #3a7bd5");  // a screen in colour, as real ones are
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));  // painted before the screenshot
    QTest::mouseClick(window.RunButton(), Qt::LeftButton);
  }

  Mail ReceivedMail() const {
    Mail mail;
    QFile uri_file(QDir(mail_folder_.path()).filePath("uri"));
    EXPECT_TRUE(uri_file.open(QIODevice::ReadOnly));
    const QString uri = QString::fromUtf8(uri_file.readAll()).trimmed();
    EXPECT_TRUE(uri.startsWith("mailto:")) << uri.toStdString();
    mail.recipient = uri.mid(7).section('?', 0, 0);
    mail.query = QUrlQuery(uri.section('?', 1));
    for (const QString& path : mail.query.allQueryItemValues("attach", QUrl::FullyDecoded)) {
      mail.attachment_names << QFileInfo(path).fileName();
    }
    return mail;
  }

  // The folders the attachments were written to, in TMPDIR.
  QStringList AttachmentFolders() const {
    return QDir(folder_.path()).entryList({"norva2kesto-bugreport-*"}, QDir::Dirs);
  }

  QByteArray Attachment(const QString& name) const {
    QFile file(QDir(mail_folder_.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder_;
  QTemporaryDir mail_folder_;
  std::optional<testsupport::ScopedEnvironment> tmpdir_, mailer_, mail_dir_;
  BugReportFile file_{folder_.filePath("bugreport.txt").toStdString()};
  std::optional<Contact> remembered_;
  bool send_enabled_after_ = true;
};

TEST_F(SendingTest, ReportGoesToTheMailProgramAndTheFileIsDeleted) {
  ModalDriver driver;
  DriveSending(driver);
  ContinueInBox(driver);

  FailOnce();

  ASSERT_TRUE(driver.Done());
  const Mail mail = ReceivedMail();
  EXPECT_EQ(mail.recipient, "");
  EXPECT_EQ(mail.query.queryItemValue("subject", QUrl::FullyDecoded), "bug report");
  EXPECT_EQ(mail.query.queryItemValue("body", QUrl::FullyDecoded),
            "please find the bug report attached");
  EXPECT_EQ(mail.attachment_names,
            QStringList({"bugreport.txt", "earlier-bugreports.txt", "screenshot.png"}));

  const std::string report = Attachment("bugreport.txt").toStdString();
  EXPECT_EQ(FieldValue(report, kErrorClassField), "std::runtime_error");
  EXPECT_NE(report.find("email: maria@example.com"), std::string::npos);
  EXPECT_NE(report.find("pressed BitBtn1"), std::string::npos);
  EXPECT_TRUE(Attachment("earlier-bugreports.txt").contains("db::ServerError"));

  // PNG: signature, IHDR length and type, then width, height, bit depth and colour type.
  const QByteArray png = Attachment("screenshot.png");
  ASSERT_GE(png.size(), 26);
  EXPECT_EQ(png.left(16), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  EXPECT_EQ(png[24], 8) << "bits per sample";
  EXPECT_EQ(png[25], 3) << "colour type: palette";

  EXPECT_FALSE(std::filesystem::exists(file_.Path()));  // sent: the bug report file is gone
  EXPECT_FALSE(send_enabled_after_);
  ASSERT_TRUE(remembered_.has_value());
  EXPECT_EQ(remembered_->name, "Maria");
  EXPECT_EQ(remembered_->email, "maria@example.com");
  // The attachments stay for the mail program while the program runs.
  EXPECT_EQ(AttachmentFolders().size(), 1);
}

// Sending fails (xdg-email passes on the mail program's failure as its exit status 4): the box
// says why and where the report was saved, which happens then, and only then; the attachments are
// gone.
TEST_F(SendingTest, FailedSendingIsToldWithWhyAndWhereTheReportWasSaved) {
  const testsupport::ScopedEnvironment mail_exit("STAND_IN_MAIL_EXIT", "1");
  QString message;
  std::size_t reports_when_told = 0;
  ModalDriver driver;
  DriveSending(driver);
  driver.When<QMessageBox>([&](QMessageBox* box) {
    message = box->text();
    reports_when_told = file_.Reports().size();
    ClickLater(box->buttons().value(0));
    return true;
  });
  ContinueInBox(driver);

  FailOnce();

  ASSERT_TRUE(driver.Done());
  EXPECT_EQ(message.toStdString(),
            "Sorry, sending the bug report didn't work.\n\nxdg-email ended with the exit status 4: "
            "the mail program could not take the report.\n\nThe bug report was saved in " +
                file_.Path().string() + ".");
  EXPECT_TRUE(send_enabled_after_);  // the operator may try again
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 2u);  // the earlier one, and this one: saved when told, not again
  EXPECT_EQ(reports_when_told, 2u);
  EXPECT_EQ(FieldValue(reports[1], kErrorClassField), "std::runtime_error");
  EXPECT_TRUE(AttachmentFolders().isEmpty());
}

// Each exit status xdg-email documents, in words, and one it does not. Those this machine can make
// xdg-email end with (a command line it refuses, a missing attachment, the stand-in mail program
// exiting with `mailer_exit`) come from xdg-email itself.
TEST_F(SendingTest, TheMailProgramsExitStatusIsToldInWords) {
  struct Case {
    int status;
    QString meaning;
    QStringList arguments;  // xdg-email's, which make it end with `status`; empty: not tried
    const char* mailer_exit;
  };
  const QStringList mail = MailArguments({QString::fromStdString(file_.Path().string())});
  const Case cases[] = {
      {0, "it started the mail program", mail, "0"},
      {1, "it found an error in its command line", {"--no-such-option"}, "0"},
      {2, "one of the attachments does not exist", MailArguments({"/nonexistent/bugreport.txt"}),
       "0"},
      {3, "no mail program is set up on this computer", {}, ""},
      {4, "the mail program could not take the report", mail, "1"},
      {5, "it may not read one of the attachments", {}, ""},
      {6, "an error it does not name", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const QString words = MailExitStatusText(c.status);
    EXPECT_EQ(words,
              QString("xdg-email ended with the exit status %1: %2.").arg(c.status).arg(c.meaning));
    if (c.arguments.isEmpty()) continue;
    const testsupport::ScopedEnvironment mail_exit("STAND_IN_MAIL_EXIT", c.mailer_exit);
    const MailResult result = RunMailProgram(c.arguments);
    EXPECT_EQ(result.sent, c.status == 0);
    EXPECT_EQ(result.why, c.status == 0 ? QString() : words);
  }
}

}  // namespace
}  // namespace crash
