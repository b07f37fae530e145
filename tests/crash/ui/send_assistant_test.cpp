#include "crash/ui/send_assistant.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "crash/ui/screenshot_editor.h"
#include "modal_driver.h"

namespace crash {
namespace {

using crash_test::Button;

QImage WhiteScreenshot() {
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QStringList Labels(const QWidget& page) {
  QStringList texts;
  for (const QLabel* label : page.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&page)) texts << label->text();
  }
  return texts;
}

class SendAssistantTest : public testing::Test {
 protected:
  SendAssistantTest() : assistant_(std::nullopt, WhiteScreenshot(), nullptr) { assistant_.show(); }

  QAbstractButton* Continue() { return Button(&assistant_, "Continue"); }
  QAbstractButton* Skip() { return Button(&assistant_, "Skip"); }
  template <typename W>
  W* Field(const char* name) {
    return assistant_.findChild<W*>(name);
  }

  SendAssistant assistant_;
};

// The email is marked required, the name is not.
TEST_F(SendAssistantTest, ContactPageNeedsTheEmailOnly) {
  EXPECT_EQ(assistant_.windowTitle(), "Contact Information");
  const QStringList labels = Labels(assistant_);
  EXPECT_TRUE(labels.contains("your name:") && labels.contains("your email: *") &&
              labels.contains("* required"))
      << labels.join("|").toStdString();
  EXPECT_EQ(Field<QCheckBox>("remember")->text(), "remember me");
  EXPECT_FALSE(Field<QCheckBox>("remember")->isChecked());
  EXPECT_FALSE(Continue()->isEnabled());
  EXPECT_FALSE(Skip()->isEnabled());

  QTest::keyClicks(Field<QLineEdit>("name"), "Maria");
  EXPECT_FALSE(Continue()->isEnabled());
  QTest::keyClick(Field<QLineEdit>("email"), Qt::Key_Space);
  EXPECT_FALSE(Continue()->isEnabled());  // blanks are no address
  Field<QLineEdit>("email")->setText("maria@example.com");
  EXPECT_TRUE(Continue()->isEnabled());
  Field<QLineEdit>("name")->clear();
  EXPECT_TRUE(Continue()->isEnabled());  // the name is optional
}

// The page refuses what is not an email address, and says so; the required fields say they are.
TEST_F(SendAssistantTest, ContactPageRefusesWhatIsNotAnAddress) {
  EXPECT_EQ(Field<QLineEdit>("email")->placeholderText(), "required");
  EXPECT_EQ(Field<QLineEdit>("name")->placeholderText(), "optional");
  EXPECT_EQ(Field<QPlainTextEdit>("details")->placeholderText(), "required");
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"abc", false},
      {"maria@", false},
      {"@example.com", false},
      {"maria@example", false},
      {"ma ria@example.com", false},
      {"maria@@example.com", false},
      {"maria@example..com", false},
      {"maria@example.com", true},
      {" maria@example.com.br ", true},
      {"m@e.co", true},
  };
  auto* refused = Field<QLabel>("email refused");
  for (const auto& [email, address] : cases) {
    SCOPED_TRACE(email);
    Field<QLineEdit>("email")->setText(email);
    EXPECT_EQ(Continue()->isEnabled(), address);
    EXPECT_EQ(refused->isVisible(), !address && *email != '\0');
  }
  EXPECT_EQ(refused->text(), "This is not an email address.");
}

TEST_F(SendAssistantTest, DetailsPageNeedsTheDescriptionOrASkip) {
  Field<QLineEdit>("email")->setText("maria@example.com");
  Continue()->click();

  EXPECT_EQ(assistant_.windowTitle(), "Error Details");
  const QStringList labels = Labels(assistant_);
  EXPECT_TRUE(labels.contains("what were you doing when the error occurred? *") &&
              labels.contains("* required"))
      << labels.join("|").toStdString();
  auto* details = Field<QPlainTextEdit>("details");
  EXPECT_GE(details->height(), 9 * details->fontMetrics().lineSpacing());
  EXPECT_LT(details->height(), 11 * details->fontMetrics().lineSpacing());
  EXPECT_FALSE(Continue()->isEnabled());
  EXPECT_TRUE(Skip()->isEnabled());

  QTest::keyClicks(details, "pressed the button");
  EXPECT_TRUE(Continue()->isEnabled());
  details->clear();
  Skip()->click();

  EXPECT_EQ(assistant_.windowTitle(), "Screenshot Configuration");
  EXPECT_FALSE(Skip()->isEnabled());
  EXPECT_TRUE(Continue()->isEnabled());
  EXPECT_TRUE(assistant_.Details().isEmpty());
}

TEST_F(SendAssistantTest, ScreenshotIsAttachedUnlessClearedAndOpensForEditing) {
  Field<QLineEdit>("email")->setText("maria@example.com");
  Continue()->click();
  QTest::keyClicks(Field<QPlainTextEdit>("details"), "pressed the button");
  Continue()->click();
  auto* attach = Field<QCheckBox>("attach");
  EXPECT_EQ(attach->text(), "attach a screenshot to the bug report");
  EXPECT_TRUE(attach->isChecked());
  const QString warning = Field<QLabel>("customer data")->text();
  EXPECT_TRUE(warning.contains("customer data") && warning.contains("CPF"))
      << warning.toStdString();

  // Clicking the screenshot opens the editor; a drag there blacks out a rectangle.
  crash_test::ModalDriver driver;
  driver.When<ScreenshotEditor>([](ScreenshotEditor* editor) {
    QWidget* canvas = editor->findChild<QScrollArea*>()->widget();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(60, 70));
    crash_test::ClickLater(editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
    return true;
  });
  Field<QToolButton>("screenshot")->click();
  ASSERT_TRUE(driver.Done());
  const QImage edited = assistant_.Screenshot().value_or(QImage());
  EXPECT_EQ(edited.pixelColor(30, 40), QColor(Qt::black));
  EXPECT_EQ(edited.pixelColor(100, 100), QColor(Qt::white));
  // The button beside it opens the same editor.
  bool opened = false;
  driver.When<ScreenshotEditor>([&](ScreenshotEditor* editor) {
    opened = true;
    crash_test::ClickLater(
        editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
    return true;
  });
  Field<QPushButton>("black out")->click();
  ASSERT_TRUE(driver.Done());
  EXPECT_TRUE(opened);

  attach->setChecked(false);
  EXPECT_FALSE(assistant_.Screenshot().has_value());
  Continue()->click();
  EXPECT_EQ(assistant_.result(), QDialog::Accepted);
  EXPECT_EQ(assistant_.GetContact().email, "maria@example.com");
  EXPECT_EQ(assistant_.Details(), "pressed the button");
}

TEST_F(SendAssistantTest, CancelOnAnyPageGivesUp) {
  Field<QLineEdit>("email")->setText("maria@example.com");
  Continue()->click();
  Button(&assistant_, "Cancel")->click();
  EXPECT_EQ(assistant_.result(), QDialog::Rejected);
  EXPECT_FALSE(assistant_.isVisible());
}

// Filled, the email is still marked required.
TEST(SendAssistantRemembered, StartsFilledWithRememberMeChecked) {
  SendAssistant assistant(Contact{"Maria", "maria@example.com"}, QImage(), nullptr);
  EXPECT_EQ(assistant.findChild<QLineEdit*>("name")->text(), "Maria");
  EXPECT_EQ(assistant.findChild<QLineEdit*>("email")->text(), "maria@example.com");
  const QStringList labels = Labels(assistant);
  EXPECT_TRUE(labels.contains("your email: *") && labels.contains("* required"))
      << labels.join("|").toStdString();
  EXPECT_TRUE(assistant.findChild<QCheckBox*>("remember")->isChecked());
  EXPECT_TRUE(Button(&assistant, "Continue")->isEnabled());
  EXPECT_FALSE(assistant.findChild<QCheckBox*>("attach")->isChecked());  // no screen, no picture
}

}  // namespace
}  // namespace crash
