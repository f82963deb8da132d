#include "cli/plot_png.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/platform_error.h"

namespace varo {

namespace {

// The font the SVG asks for first, so both pictures read alike.
constexpr char kFontFamily[] = "DejaVu Sans";
constexpr double kMarkerWidth = 1.5;
constexpr std::int64_t kBytesPerPixel = 4;  // Format_RGB32
constexpr std::int64_t kMegabyte = std::int64_t{1} << 20;

QColor ToQColor(Color color) {
  return QColor::fromRgb(static_cast<QRgb>(0xFF000000U | (color & 0xFFFFFFU)));
}

class ShapePainter {
 public:
  explicit ShapePainter(QPainter& painter) : painter_(painter) {}

  void operator()(const PlotRect& s) const {
    painter_.fillRect(QRectF(s.x, s.y, s.width, s.height), ToQColor(s.fill));
  }

  void operator()(const PlotLine& s) const {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(QPen(ToQColor(s.color), 0));
    painter_.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
  }

  // Traces stay crisp: a column's stroke covers its pixels exactly.
  void operator()(const PlotPolyline& s) const {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(QPen(ToQColor(s.color), 0));
    QPolygonF points;
    points.reserve(static_cast<int>(s.points.size()));
    for (const auto& [x, y] : s.points) points.append(QPointF(x, y));
    painter_.drawPolyline(points);
  }

  void operator()(const PlotMarker& s) const {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(QPen(ToQColor(s.color), kMarkerWidth));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(QPointF(s.x, s.y), s.radius, s.radius);
  }

  void operator()(const PlotText& s) const {
    painter_.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(static_cast<int>(s.size));
    font.setBold(s.bold);
    painter_.setFont(font);
    painter_.setPen(ToQColor(s.color));
    const QString text = QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size()));
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    double x = s.x;
    if (s.anchor == PlotAnchor::kMiddle) x -= width / 2;
    if (s.anchor == PlotAnchor::kEnd) x -= width;
    painter_.drawText(QPointF(x, s.y), text);
  }

 private:
  QPainter& painter_;
};

}  // namespace

QByteArray PlotPng(const PlotDrawing& drawing) {
  QImage image(drawing.width, drawing.height, QImage::Format_RGB32);
  // Qt leaves the image empty when its memory is not to be had.
  if (image.isNull()) {
    const std::int64_t megabytes =
        (static_cast<std::int64_t>(drawing.width) * drawing.height * kBytesPerPixel + kMegabyte -
         1) /
        kMegabyte;
    throw PlatformError("Cannot make a picture of " + std::to_string(drawing.width) + "x" +
                        std::to_string(drawing.height) + " pixels: the " +
                        std::to_string(megabytes) +
                        " MB it needs are not to be had. A smaller --size needs less.");
  }
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    const ShapePainter paint(painter);
    for (const PlotShape& shape : drawing.shapes) std::visit(paint, shape);
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG") || png.isEmpty()) {
    throw PlatformError("Cannot encode the picture of " + std::to_string(drawing.width) + "x" +
                        std::to_string(drawing.height) + " pixels as PNG.");
  }
  return png;
}

}  // namespace varo
