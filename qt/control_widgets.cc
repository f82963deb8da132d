#include "qt/control_widgets.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace varo {

namespace {

bool IsClick(QWidget* widget, QMouseEvent* event) {
  return event->button() == Qt::LeftButton && widget->rect().contains(event->position().toPoint());
}

}  // namespace

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (IsClick(this, event)) emit clicked();
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  if (IsClick(this, event)) emit clicked();
}

void PictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureView::SetCanvas(const Canvas* canvas) {
  canvas_ = canvas;
  // A canvas's pixels are opaque: what lies beneath the view is never painted
  // first, so a sweep's repaint stays inside the chart.
  setAttribute(Qt::WA_OpaquePaintEvent, canvas != nullptr);
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (canvas_ != nullptr) {
    const QRect area = event->rect();
    const QImage image = ImageOf(*canvas_);
    if (!image.rect().contains(area)) painter.fillRect(area, palette().window());
    DrawCanvasArea(painter, image, area);
  } else if (!picture_.isNull()) {
    painter.drawImage(0, 0, picture_);
  }
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (IsClick(this, event)) emit clicked();
}

void DrawCanvasArea(QPainter& painter, const QImage& image, const QRect& area) {
  for (int top = area.top(); top <= area.bottom(); top += kMostRowsPerDraw) {
    const QRect band(area.left(), top, area.width(),
                     std::min(kMostRowsPerDraw, area.bottom() + 1 - top));
    painter.drawImage(band, image, band);
  }
}

QImage ImageOf(const Canvas& canvas) {
  return {reinterpret_cast<const uchar*>(canvas.Bits()), canvas.Width(), canvas.Height(),
          static_cast<qsizetype>(canvas.Pitch()) * 4, QImage::Format_RGB32};
}

LeanComboStyle::LeanComboStyle() : QProxyStyle(QApplication::style()->name()) {}

QRect LeanComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl part, const QWidget* widget) const {
  if (control == CC_ComboBox && (part == SC_ComboBoxArrow || part == SC_ComboBoxEditField)) {
    const QRect box = option->rect;
    const QRect rect =
        part == SC_ComboBoxArrow
            ? QRect(box.right() + 1 - kArrowWidth, box.top(), kArrowWidth, box.height())
            : QRect(box.left() + kFrame, box.top() + kFrame, box.width() - kArrowWidth - 2 * kFrame,
                    box.height() - 2 * kFrame);
    return visualRect(option->direction, box, rect);
  }
  return QProxyStyle::subControlRect(control, option, part, widget);
}

}  // namespace varo
