// The status line on a real accessibility bus (AT-SPI, which a screen reader listens to): each
// change of its text reaches the bus as a change of its accessible name, the same text again
// sends nothing. Run by accessibility_test.sh on a virtual display with a session bus of its own.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <utility>
#include <vector>

#include "app/status_line.h"

namespace {

std::vector<std::pair<QObject*, QString>> names_changed;

void Record(QAccessibleEvent* event) {
  if (event->type() != QAccessible::NameChanged) return;
  QAccessibleInterface* changed = event->accessibleInterface();
  names_changed.emplace_back(event->object(),
                             changed ? changed->text(QAccessible::Name) : QString());
}

TEST(AccessibilityTest, AStatusChangeIsSentAsANameChange) {
  StatusLine line(nullptr);
  line.resize(500, 39);
  line.show();
  // The bridge to the bus turns accessibility on once it has found the bus.
  const QDeadlineTimer deadline(30000);
  while (!QAccessible::isActive() && !deadline.hasExpired()) QCoreApplication::processEvents();
  ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus answered";
  QAccessible::installUpdateHandler(Record);
  line.SetText(QStringLiteral("backing up the target…"));
  line.SetText(QStringLiteral("backing up the target…"));
  line.SetText(QStringLiteral("pronto in 1.0 s\nproducts 3 rows (0.1 s)"),
               {{"report", "open report (r.csv)"}});
  QAccessible::installUpdateHandler(nullptr);
  const std::vector<std::pair<QObject*, QString>> expected = {
      {&line, "backing up the target…"},
      {&line, "pronto in 1.0 s. products 3 rows (0.1 s) · open report (r.csv)"}};
  EXPECT_EQ(names_changed, expected);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
