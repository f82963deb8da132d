#include "chart/plot_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/sweep_state.h"

namespace varo {

namespace {

constexpr const char* kSeriesNames[kPlotSeries] = {"X", "Y", "Z", "fourth"};
constexpr int kPeakSeries = 3;  // the axes; the fourth value is no axis

constexpr Color kFrameColor = kGray;
constexpr Color kGridColor = Rgb(225, 225, 225);
constexpr Color kZeroColor = kGray;
constexpr Color kTextColor = kBlack;

// Room per mark along each axis, so their labels never touch.
constexpr int kTimeLabelRoom = 110;
constexpr int kDateLabelRoom = 160;
constexpr int kValueLabelRoom = 28;
constexpr double kTickLength = 4;
constexpr double kValueMargin = 0.04;
constexpr double kMarkerRadius = 4.5;
constexpr double kLegendLine = 18;
constexpr double kLineHeight = 15;

// A text's width in a sans-serif font, near enough to lay labels out without
// one: the painter measures, the SVG viewer lays out, and both stay within it.
double TextWidth(const std::string& text, double size) {
  return 0.62 * size * static_cast<double>(text.size());
}

std::string ValueText(double value, int decimals) {
  // A mark at zero reads "0", never "-0.0".
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  // A float's largest value has 39 digits before the point.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct Area {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

class PanelPainter {
 public:
  PanelPainter(PlotDrawing& drawing, const PlotPanel& panel, const Area& area)
      : shapes_(drawing.shapes), panel_(panel), envelope_(*panel.envelope), area_(area) {}

  void Paint() {
    ChooseValueRange();
    PaintGrid();
    PaintTimeAxis();
    for (int s = 0; s < Series(); ++s) PaintTrace(s);
    PaintPeaks();
    PaintHeader();
  }

 private:
  int Series() const { return envelope_.HasFourth() ? kPlotSeries : kPlotFourth; }

  double YOf(double value) const {
    return area_.top + (ticks_.last - value) / (ticks_.last - ticks_.first) * area_.height;
  }

  double XOfColumn(int column) const { return area_.left + column + 0.5; }

  void ChooseValueRange() {
    double low = 0;
    double high = 0;
    for (int c = 0; c < envelope_.Columns(); ++c) {
      const PlotColumn& column = envelope_.At(c);
      if (!column.filled) continue;
      for (int s = 0; s < Series(); ++s) {
        low = std::min(low, static_cast<double>(column.low[s]));
        high = std::max(high, static_cast<double>(column.high[s]));
      }
    }
    // Room above and below the extremes, so no peak's marker meets the frame.
    const double margin = (high - low) * kValueMargin;
    const int most = std::max(2, static_cast<int>(area_.height) / kValueLabelRoom);
    ticks_ = ValueTicksFor(low - margin, high + margin, most);
  }

  void PaintGrid() {
    shapes_.emplace_back(PlotRect{area_.left, area_.top, area_.width, area_.height, kWhite});
    // ValueTicksFor gives a handful of marks; a count beyond the area's rows,
    // or no count at all, draws the first mark alone.
    const double steps = std::round((ticks_.last - ticks_.first) / ticks_.step);
    const int marks = steps >= 0 && steps <= area_.height ? static_cast<int>(steps) : 0;
    for (int i = 0; i <= marks; ++i) {
      const double value = ticks_.first + i * ticks_.step;
      const double y = std::round(YOf(value)) + 0.5;
      const bool zero = std::fabs(value) < ticks_.step / 2;
      shapes_.emplace_back(
          PlotLine{area_.left, y, area_.Right(), y, zero ? kZeroColor : kGridColor});
      shapes_.emplace_back(PlotLine{area_.left - kTickLength, y, area_.left, y, kFrameColor});
      shapes_.emplace_back(PlotText{area_.left - kTickLength - 3, y + kPlotTextSize / 3,
                                    ValueText(value, ticks_.decimals), kTextColor, kPlotTextSize,
                                    PlotAnchor::kEnd, false});
    }
    shapes_.emplace_back(PlotText{12, area_.top + area_.height / 2, "G", kTextColor, kPlotTextSize,
                                  PlotAnchor::kMiddle, true});
  }

  void PaintTimeAxis() {
    const bool dated = panel_.kind == PlotTimeKind::kDateTime;
    const int most =
        std::max(1, static_cast<int>(area_.width) / (dated ? kDateLabelRoom : kTimeLabelRoom));
    for (const TimeTick& tick :
         TimeTicksFor(envelope_.Begin(), envelope_.End(), panel_.kind, most)) {
      const int column = envelope_.ColumnOf(tick.ms);
      if (column < 0 || column >= envelope_.Columns()) continue;
      const double x = XOfColumn(column);
      shapes_.emplace_back(PlotLine{x, area_.top, x, area_.Bottom(), kGridColor});
      shapes_.emplace_back(
          PlotLine{x, area_.Bottom(), x, area_.Bottom() + kTickLength, kFrameColor});
      // A label at either end stays inside the picture.
      const double half = TextWidth(tick.label, kPlotTextSize) / 2;
      const double label_x = std::clamp(x, half + 2, area_.Right() + kPlotRightMargin - half - 2);
      shapes_.emplace_back(PlotText{label_x, area_.Bottom() + kTickLength + kPlotTextSize,
                                    tick.label, kTextColor, kPlotTextSize, PlotAnchor::kMiddle,
                                    false});
    }
    shapes_.emplace_back(PlotText{area_.left + area_.width / 2, area_.Bottom() + 38,
                                  dated ? "date and time" : "time of day", kTextColor,
                                  kPlotTextSize, PlotAnchor::kMiddle, true});
    // The frame over the grid's ends.
    shapes_.emplace_back(
        PlotLine{area_.left, area_.top + 0.5, area_.Right(), area_.top + 0.5, kFrameColor});
    shapes_.emplace_back(PlotLine{area_.left, area_.Bottom() - 0.5, area_.Right(),
                                  area_.Bottom() - 0.5, kFrameColor});
    shapes_.emplace_back(
        PlotLine{area_.left - 0.5, area_.top, area_.left - 0.5, area_.Bottom(), kFrameColor});
    shapes_.emplace_back(
        PlotLine{area_.Right() + 0.5, area_.top, area_.Right() + 0.5, area_.Bottom(), kFrameColor});
  }

  // Each column from its first value through its extremes to its last, so a
  // busy column is a stroke over its range and a sparse stretch a line.
  void PaintTrace(int series) {
    PlotPolyline trace{{}, kTracePens[series]};
    for (int c = 0; c < envelope_.Columns(); ++c) {
      const PlotColumn& column = envelope_.At(c);
      if (!column.filled) continue;
      const double x = XOfColumn(c);
      for (const float value :
           {column.first[series], column.low[series], column.high[series], column.last[series]}) {
        const std::pair<double, double> point{x, YOf(value)};
        if (trace.points.empty() || trace.points.back() != point) trace.points.push_back(point);
      }
    }
    // A single point is drawn as a stroke of one pixel.
    if (trace.points.size() == 1) {
      trace.points.emplace_back(trace.points[0].first, trace.points[0].second + 1);
    }
    if (!trace.points.empty()) shapes_.emplace_back(std::move(trace));
  }

  void PaintPeaks() {
    std::vector<Box> taken;
    for (int s = 0; s < kPeakSeries; ++s) {
      const PlotPeak& peak = envelope_.Peak(s);
      if (!peak.found) continue;
      const double x = XOfColumn(envelope_.ColumnOf(peak.time_ms));
      const double y = YOf(peak.value);
      shapes_.emplace_back(PlotMarker{x, y, kMarkerRadius, kTracePens[s]});
      const std::string label = PeakLabel(s, peak, panel_.kind);
      const double width = TextWidth(label, kPlotTextSize);
      const bool right = x + kMarkerRadius + 3 + width <= area_.Right();
      const double left = right ? x + kMarkerRadius + 3 : x - kMarkerRadius - 3 - width;
      // Above a high peak, below a low one, moved on where another label is.
      double baseline = peak.value >= 0 ? y - kMarkerRadius - 2 : y + kMarkerRadius + 12;
      const double step = peak.value >= 0 ? kLineHeight : -kLineHeight;
      for (int tries = 0; tries < kPeakSeries; ++tries) {
        baseline = std::clamp(baseline, area_.top + kPlotTextSize + 2, area_.Bottom() - 4);
        const Box box{left, baseline - kPlotTextSize, left + width, baseline + 3};
        if (std::none_of(taken.begin(), taken.end(),
                         [&box](const Box& other) { return box.Overlaps(other); })) {
          break;
        }
        baseline += step;
      }
      taken.push_back({left, baseline - kPlotTextSize, left + width, baseline + 3});
      shapes_.emplace_back(PlotText{right ? left : left + width, baseline, label, kTracePens[s],
                                    kPlotTextSize, right ? PlotAnchor::kStart : PlotAnchor::kEnd,
                                    false});
    }
  }

  void PaintHeader() {
    const double baseline = area_.top - 12;
    shapes_.emplace_back(PlotText{area_.left, baseline, panel_.title, kTextColor, kPlotTextSize,
                                  PlotAnchor::kStart, true});
    double x = area_.Right();
    for (int s = Series() - 1; s >= 0; --s) {
      x -= TextWidth(kSeriesNames[s], kPlotTextSize);
      shapes_.emplace_back(PlotText{x, baseline, kSeriesNames[s], kTextColor, kPlotTextSize,
                                    PlotAnchor::kStart, false});
      x -= 4;
      const double y = baseline - kPlotTextSize / 3;
      for (const double dy : {-0.5, 0.5}) {
        shapes_.emplace_back(PlotLine{x - kLegendLine, y + dy, x, y + dy, kTracePens[s]});
      }
      x -= kLegendLine + 14;
    }
  }

  std::vector<PlotShape>& shapes_;
  const PlotPanel& panel_;
  const PlotEnvelope& envelope_;
  Area area_;
  ValueTicks ticks_;
};

}  // namespace

int PlotColumnsFor(int picture_width) {
  return std::max(1, picture_width - kPlotLeftMargin - kPlotRightMargin);
}

PlotDrawing DrawPlot(int width, int height, const std::vector<PlotPanel>& panels) {
  PlotDrawing drawing{width, height, {}};
  drawing.shapes.emplace_back(
      PlotRect{0, 0, static_cast<double>(width), static_cast<double>(height), kWhite});
  const auto count = static_cast<int>(panels.size());
  for (int i = 0; i < count; ++i) {
    const int top = height * i / count;
    const int bottom = height * (i + 1) / count;
    const Area area{kPlotLeftMargin, static_cast<double>(top + kPlotTopMargin),
                    static_cast<double>(PlotColumnsFor(width)),
                    static_cast<double>(bottom - top - kPlotTopMargin - kPlotBottomMargin)};
    if (panels[static_cast<std::size_t>(i)].envelope == nullptr) continue;
    PanelPainter(drawing, panels[static_cast<std::size_t>(i)], area).Paint();
  }
  return drawing;
}

std::string PeakLabel(int series, const PlotPeak& peak, PlotTimeKind kind) {
  char value[32];
  std::snprintf(value, sizeof value, "%.2f", peak.value);
  return std::string(kSeriesNames[series]) + " " + value + " G at " +
         PlotTimeText(peak.time_ms, kind);
}

}  // namespace varo
