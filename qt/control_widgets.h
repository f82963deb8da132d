#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QWidget>

#include "platform/canvas.h"

namespace varo {

// Clicks as the window's controls know them: a left press and release on the
// same control.
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class ClickPanel : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// An image control: its picture drawn at the top-left corner, not stretched,
// or the pixels of a canvas the program draws on.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  void SetPicture(const QImage& picture);
  void SetCanvas(const Canvas* canvas);
  const QImage& Picture() const { return picture_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  const Canvas* canvas_ = nullptr;
};

// The window's style with the frame and drop-down arrow of a combo box cut to
// what its small designed size can spare, so that its texts read whole.
class LeanComboStyle : public QProxyStyle {
 public:
  static constexpr int kFrame = 1;
  static constexpr int kArrowWidth = 10;

  // Built on the application's style, which must be set by then.
  LeanComboStyle();

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override;
};

// The pixels of a canvas as an image, without copying; valid until the canvas
// changes size.
QImage ImageOf(const Canvas& canvas);
// Draws area of image at the same place, a band of rows at a time: Qt's raster
// engine hands a copy of more rows (96 and up) to its thread pool, and a
// handover costs more than the few columns a sweep repaints.
constexpr int kMostRowsPerDraw = 64;
void DrawCanvasArea(QPainter& painter, const QImage& image, const QRect& area);

}  // namespace varo
