#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "chart/plot_envelope.h"
#include "chart/plot_ticks.h"
#include "platform/color.h"

namespace varo {

// A plot as shapes in painting order, in pixels from the top left: one
// description that both the PNG painter and the SVG writer render.
struct PlotRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  Color fill = kWhite;
};
struct PlotLine {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  Color color = kBlack;
};
struct PlotPolyline {
  std::vector<std::pair<double, double>> points;
  Color color = kBlack;
};
// A ring around a point.
struct PlotMarker {
  double x = 0;
  double y = 0;
  double radius = 0;
  Color color = kBlack;
};
enum class PlotAnchor { kStart, kMiddle, kEnd };
// One line of text; y is its baseline, anchor says where x is along it.
struct PlotText {
  double x = 0;
  double y = 0;
  std::string text;
  Color color = kBlack;
  double size = 0;  // pixels
  PlotAnchor anchor = PlotAnchor::kStart;
  bool bold = false;
};
using PlotShape = std::variant<PlotRect, PlotLine, PlotPolyline, PlotMarker, PlotText>;

struct PlotDrawing {
  int width = 0;
  int height = 0;
  std::vector<PlotShape> shapes;
};

// The space around each panel's plot area, in pixels.
constexpr int kPlotLeftMargin = 64;
constexpr int kPlotRightMargin = 16;
constexpr int kPlotTopMargin = 32;
constexpr int kPlotBottomMargin = 44;
// Below this a panel has no room for its texts.
constexpr int kPlotMinWidth = 240;
constexpr int kPlotMinPanelHeight = 160;
constexpr double kPlotTextSize = 12;

// The pixel columns a plot area has in a picture this wide: the envelope's.
int PlotColumnsFor(int picture_width);

// One time axis: its title line, what its times are, and their envelope.
struct PlotPanel {
  std::string title;
  PlotTimeKind kind = PlotTimeKind::kTimeOfDay;
  const PlotEnvelope* envelope = nullptr;
};

// The panels stacked in a picture of width by height pixels, each with its
// legend, its round marks on both axes, a zero line and every axis's peak
// marked with its value and time.
PlotDrawing DrawPlot(int width, int height, const std::vector<PlotPanel>& panels);

// A peak's label: "X 2.50 G at 10:05:07.120".
std::string PeakLabel(int series, const PlotPeak& peak, PlotTimeKind kind);

}  // namespace varo
