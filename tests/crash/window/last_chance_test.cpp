#include "crash/last_chance.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "crash/ui/exception_box.h"
#include "crash/ui/status_window.h"
#include "modal_driver.h"
#include "stand_in_window.h"

namespace crash {
namespace {

using crash_test::Button;
using crash_test::ClickLater;
using crash_test::ConnectToMissingDatabase;
using crash_test::ModalDriver;
using crash_test::StandInWindow;

class LastChanceTest : public testing::Test {
 protected:
  void SetUp() override { Install({file_.Path(), {}}); }

  // Presses the window's button as the operator does.
  static void Press(StandInWindow& window) {
    QTest::mouseClick(window.RunButton(), Qt::LeftButton);
  }

  // Counts `box` the first time it is seen; false for a box seen before (one that is closing).
  bool FirstSight(ExceptionBox* box) {
    if (box->property("seen").toBool()) return false;
    box->setProperty("seen", true);
    ++boxes_seen_;
    return true;
  }

  // A step that clicks `text` in the next exception box.
  std::function<bool(ExceptionBox*)> ChooseInBox(const char* text) {
    return [this, text](ExceptionBox* box) {
      if (!FirstSight(box)) return false;
      ClickLater(Button(box, text));
      return true;
    };
  }

  QTemporaryDir folder_;
  BugReportFile file_{folder_.filePath("bugreport.txt").toStdString()};
  int boxes_seen_ = 0;
};

TEST_F(LastChanceTest, FailedRunThenContinueLeavesTheWindowWorkingForANewRun) {
  int runs = 0;
  StandInWindow window(
      [&runs] {
        if (++runs == 1) ConnectToMissingDatabase();
      },
      StandInWindow::Catching::kOwnCatch);
  window.show();
  QString wait_title, wait_text;
  ModalDriver driver;
  driver
      .When<StatusWindow>([&](StatusWindow* wait) {
        wait_title = wait->windowTitle();
        wait_text = wait->findChild<QLabel*>()->text();
        return true;
      })
      .When<ExceptionBox>(ChooseInBox("continue application"));

  Press(window);

  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(wait_title, "Information");
  EXPECT_EQ(wait_text, "Please wait a moment...");
  EXPECT_EQ(window.FinishedRuns(), 0);
  EXPECT_TRUE(window.isVisible());
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(FieldValue(reports[0], kErrorClassField), "std::runtime_error");
  EXPECT_EQ(FieldValue(reports[0], kCountField), "1");
  EXPECT_EQ(FieldValue(reports[0], "qt version"), qVersion());

  Press(window);  // the next press starts a new run from the beginning

  EXPECT_EQ(runs, 2);
  EXPECT_EQ(window.FinishedRuns(), 1);
  EXPECT_EQ(boxes_seen_, 1);
}

TEST_F(LastChanceTest, SameFailureTwiceIsOneEntryWithCountTwo) {
  StandInWindow window(ConnectToMissingDatabase, StandInWindow::Catching::kOwnCatch);
  window.show();
  ModalDriver driver;
  driver.When<ExceptionBox>(ChooseInBox("continue application"))
      .When<ExceptionBox>(ChooseInBox("continue application"));

  Press(window);
  Press(window);

  EXPECT_TRUE(driver.Done());
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(FieldValue(reports[0], kCountField), "2");
}

TEST_F(LastChanceTest, ErrorEscapingAnEventHandlerIsCaughtByTheApplication) {
  int runs = 0;
  StandInWindow window(
      [&runs] {
        if (++runs == 1) ConnectToMissingDatabase();
      },
      StandInWindow::Catching::kNone);
  window.show();
  ModalDriver driver;
  driver.When<ExceptionBox>(ChooseInBox("continue application"));

  Press(window);
  ASSERT_TRUE(driver.Done());
  Press(window);

  EXPECT_EQ(file_.Reports().size(), 1u);
  EXPECT_EQ(window.FinishedRuns(), 1);
}

TEST_F(LastChanceTest, SecondErrorWhileTheBoxIsOpenIsSavedWithoutASecondBox) {
  StandInWindow window(ConnectToMissingDatabase, StandInWindow::Catching::kOwnCatch);
  window.show();
  ModalDriver driver;
  driver
      .When<ExceptionBox>([&](ExceptionBox* box) {
        FirstSight(box);
        QTimer::singleShot(0, [] { throw std::logic_error("while the box is open"); });
        return true;
      })
      .When<ExceptionBox>([&](ExceptionBox* box) {
        FirstSight(box);                            // counts a second box, should one open
        if (file_.Reports().empty()) return false;  // the second error not handled yet
        ClickLater(Button(box, "continue application"));
        return true;
      });

  Press(window);

  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(boxes_seen_, 1);
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(FieldValue(reports[0], kErrorClassField), "std::logic_error");
  EXPECT_EQ(FieldValue(reports[1], kErrorClassField), "std::runtime_error");
}

TEST_F(LastChanceTest, CloseApplicationShutsDownNormally) {
  StandInWindow window(ConnectToMissingDatabase, StandInWindow::Catching::kOwnCatch);
  window.show();
  ModalDriver driver;
  driver.When<ExceptionBox>(ChooseInBox("close application"));
  QTimer::singleShot(0, [&window] { Press(window); });

  const int status = QApplication::exec();  // ends when the application is told to quit

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(driver.Done());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(file_.Reports().size(), 1u);
}

TEST_F(LastChanceTest, NoPasswordInTheShownReportOrTheFile) {
  const std::string password = "quilbonza";
  RegisterSecret(password);
  StandInWindow window(
      [&] { throw std::runtime_error("Your user name and password are not defined: " + password); },
      StandInWindow::Catching::kOwnCatch);
  window.show();
  QString shown;
  ModalDriver driver;
  driver.When<ExceptionBox>([&](ExceptionBox* box) {
    Button(box, "show bug report")->click();
    shown = box->findChild<QPlainTextEdit*>()->toPlainText();
    ClickLater(Button(box, "continue application"));
    return true;
  });

  Press(window);

  ASSERT_TRUE(driver.Done());
  EXPECT_TRUE(shown.contains("password are not defined: ********")) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QString::fromStdString(password)));
  const auto reports = file_.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find(password), std::string::npos);
}

}  // namespace
}  // namespace crash
