// The window at a scale factor of 1.5 (this test runs with QT_SCALE_FACTOR=1.5): the layout stays
// as designed in device-independent pixels, and everything drawn, fonts included, is one and a
// half times as large on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/Unit1.h"

namespace {

// The width in pixels of what is drawn darker than the button's face (its caption).
int InkWidth(const QImage& image) {
  int left = image.width();
  int right = -1;
  // Skip the frame: look at the middle band of the button only.
  for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
    for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x) {
      if (qGray(image.pixel(x, y)) < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right - left + 1;
}

TEST(ScaleTest, AOneAndAHalfScaleFactorGivesAOneAndAHalfTimesLargerWindow) {
  ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), "1.5");
  conversion::ConnectionSettings settings;
  TForm1 form([&] { return settings; });
  form.show();
  EXPECT_DOUBLE_EQ(form.devicePixelRatioF(), 1.5);
  EXPECT_EQ(form.size(), QSize(912, 441));
  EXPECT_EQ(form.BitBtn1->geometry(), QRect(328, 216, 75, 25));

  const QPixmap window = form.grab();
  EXPECT_NEAR(window.width(), 1368, 1);
  EXPECT_NEAR(window.height(), 661.5, 1);

  const QPixmap button = form.BitBtn1->grab();
  EXPECT_NEAR(button.width(), 112.5, 1);
  const int caption_width = form.BitBtn1->fontMetrics().tightBoundingRect("BitBtn1").width();
  const double ratio = static_cast<double>(InkWidth(button.toImage())) / caption_width;
  EXPECT_GT(ratio, 1.3) << "caption drawn " << InkWidth(button.toImage()) << " px for "
                        << caption_width;
  EXPECT_LT(ratio, 1.7);
}

}  // namespace
