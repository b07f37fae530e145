#include "crash/ui/exception_box.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "modal_driver.h"

namespace crash {
namespace {

using crash_test::Button;

const QString kReport = "date/time           : 2026-12-16\nerror class         : db::Error\n";

QStringList ButtonTexts(const QWidget& box) {
  QStringList texts;
  for (const QPushButton* button : box.findChildren<QPushButton*>()) texts << button->text();
  return texts;
}

TEST(ExceptionBoxTest, LooksAsTheOperatorExpects) {
  ExceptionBox box(kReport, true, nullptr);
  box.show();

  EXPECT_EQ(box.windowTitle(), QFileInfo(QApplication::applicationFilePath()).fileName());
  EXPECT_EQ(box.windowTitle(), "crash_gui_test");
  EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(box.parentWidget(), nullptr);
  QStringList labels;
  for (const QLabel* label : box.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("An error occurred in the application."))
      << labels.join("|").toStdString();
  EXPECT_FALSE(labels.join("").contains("db::Error"));  // class and message are in the report only
  EXPECT_EQ(ButtonTexts(box),
            QStringList({"send bug report", "show bug report", "continue application",
                         "restart application", "close application"}));
  EXPECT_EQ(box.focusWidget(), Button(&box, "send bug report"));
}

TEST(ExceptionBoxTest, EachWayOfClosingGivesItsChoice) {
  struct Case {
    bool can_continue;
    std::function<void(ExceptionBox&)> act;
    BoxChoice expected;
    const char* name;
  };
  const auto click = [](const char* text) {
    return [text](ExceptionBox& box) { Button(&box, text)->click(); };
  };
  const Case cases[] = {
      {true, click("continue application"), BoxChoice::kContinue, "continue"},
      {true, click("restart application"), BoxChoice::kRestart, "restart"},
      {true, click("close application"), BoxChoice::kClose, "close"},
      {true, [](ExceptionBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, BoxChoice::kContinue,
       "Esc"},
      {true, [](ExceptionBox& box) { box.close(); }, BoxChoice::kContinue, "close button"},
      {false, click("restart application"), BoxChoice::kRestart, "restart after a fault"},
      {false, [](ExceptionBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, BoxChoice::kClose,
       "Esc after a fault"},
      {false, [](ExceptionBox& box) { box.close(); }, BoxChoice::kClose,
       "close button after a fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExceptionBox box(kReport, c.can_continue, nullptr);
    box.show();
    c.act(box);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Choice(), c.expected);
  }
}

TEST(ExceptionBoxTest, AfterAFaultContinuingIsNotOffered) {
  ExceptionBox box(kReport, false, nullptr);
  EXPECT_EQ(ButtonTexts(box), QStringList({"send bug report", "show bug report",
                                           "restart application", "close application"}));
}

TEST(ExceptionBoxTest, ShowBugReportGrowsTheBoxAndShowsTheWholeReport) {
  ExceptionBox box(kReport, true, nullptr);
  box.show();
  const QSize before = box.size();
  auto* view = box.findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());

  Button(&box, "show bug report")->click();

  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_EQ(view->toPlainText(), kReport);
  EXPECT_GT(box.width(), before.width());
  EXPECT_GT(box.height(), before.height());
  EXPECT_TRUE(box.isVisible());  // showing the report does not close the box
}

TEST(ExceptionBoxTest, SendingOnceSentDisablesSendingAgain) {
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent);
    int sends = 0;
    ExceptionBox box(kReport, true, [&] {
      ++sends;
      return sent;
    });
    box.show();
    Button(&box, "send bug report")->click();
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(box.Sent(), sent);
    EXPECT_EQ(Button(&box, "send bug report")->isEnabled(), !sent);
    EXPECT_TRUE(box.isVisible());  // the operator still chooses how to go on
  }
}

}  // namespace
}  // namespace crash
