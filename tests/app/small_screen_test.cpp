// The window on a screen 1280 pixels wide and 800 high at a scale factor of 2 (this test runs so):
// 640 by 400 device-independent pixels, less than the window's designed 912 by 441. It opens
// inside the screen's available area, the grids give up height, and nothing overlaps.
#include <gtest/gtest.h>

#include <QScreen>

#include "app/Unit1.h"

namespace {

TEST(SmallScreenTest, TheWindowOpensInsideAScreenTooSmallForIt) {
  ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "2");
  conversion::ConnectionSettings settings;
  settings.source_database = "/dados/zelmoria.fdb";
  settings.target_database = "/dados/KESTO.KST";
  TForm1 form([&] { return settings; });
  form.show();
  const QScreen* screen = form.screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->geometry().width() * screen->devicePixelRatio(), 1280);
  const QRect available = screen->availableGeometry();
  EXPECT_TRUE(available.contains(form.frameGeometry()))
      << form.frameGeometry().width() << "x" << form.frameGeometry().height();
  // In the screen's own pixels, what a user sees.
  EXPECT_LE(form.frameGeometry().width() * form.devicePixelRatioF(), 1280);
  EXPECT_LE(form.frameGeometry().height() * form.devicePixelRatioF(), 800);

  const QWidget* parts[] = {form.DBGrid1, form.DBGrid2, form.BitBtn1, form.LblStatus};
  for (const QWidget* part : parts) {
    SCOPED_TRACE(part->objectName().toStdString());
    EXPECT_TRUE(form.rect().contains(part->geometry()));
    EXPECT_GT(part->height(), 0);
    for (const QWidget* other : parts) {
      if (other != part) {
        EXPECT_FALSE(part->geometry().intersects(other->geometry()));
      }
    }
  }
  EXPECT_EQ(form.BitBtn1->size(), QSize(75, 25));
  EXPECT_EQ(form.LblStatus->height(), 39);

  // The status line keeps to its width at word boundaries, with the whole text as tooltip.
  const QString text = QStringLiteral(
      "the run failed: I/O error during \"open\" operation for file \"/dados/KESTO.KST\" Error "
      "while trying to open file No such file or directory");
  form.LblStatus->SetText(text);
  const QString shown = form.LblStatus->ShownText();
  ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  const QString kept = shown.chopped(1);
  EXPECT_TRUE(text.startsWith(kept));
  EXPECT_EQ(text.at(kept.size()), QLatin1Char(' ')) << "cut inside a word: " << shown.toStdString();
  EXPECT_EQ(form.LblStatus->toolTip(), text);
}

}  // namespace
