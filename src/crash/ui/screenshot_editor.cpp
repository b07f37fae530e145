#include "crash/ui/screenshot_editor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace crash {

// The image at its own size; a drag from press to release masks the rectangle between.
class ScreenshotCanvas : public QWidget {
 public:
  explicit ScreenshotCanvas(const QImage& image) : image_(image) {
    setFixedSize(image_.size());
    setCursor(Qt::CrossCursor);
  }

  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (dragging_) painter.fillRect(QRect(drag_start_, drag_end_).normalized(), Qt::black);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    drag_start_ = drag_end_ = event->position().toPoint();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    drag_end_ = event->position().toPoint();
    update();
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    drag_end_ = event->position().toPoint();
    QPainter painter(&image_);
    painter.fillRect(QRect(drag_start_, drag_end_).normalized(), Qt::black);
    update();
  }

 private:
  QImage image_;
  bool dragging_ = false;
  QPoint drag_start_;
  QPoint drag_end_;
};

ScreenshotEditor::ScreenshotEditor(const QImage& screenshot, QWidget* parent)
    : QDialog(parent),
      canvas_(new ScreenshotCanvas(screenshot.convertToFormat(QImage::Format_RGB32))) {
  setWindowTitle(tr("edit screenshot"));
  auto* hint = new QLabel(tr("Drag over what the screenshot must not show to black it out."));
  auto* scroll = new QScrollArea;
  scroll->setWidget(canvas_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(scroll, 1);
  layout->addWidget(buttons);
  resize(900, 650);
}

QImage ScreenshotEditor::Image() const {
  return canvas_->Image();
}

}  // namespace crash
