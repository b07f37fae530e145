// Lets the operator mask parts of the screenshot before it is sent: dragging with the mouse
// paints a black rectangle over the image.
#pragma once

#include <QDialog>
#include <QImage>

namespace crash {

class ScreenshotCanvas;

class ScreenshotEditor : public QDialog {
  Q_OBJECT

 public:
  ScreenshotEditor(const QImage& screenshot, QWidget* parent);

  // The image with the rectangles painted so far.
  QImage Image() const;

 private:
  ScreenshotCanvas* canvas_;
};

}  // namespace crash
