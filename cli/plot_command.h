#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/plot_envelope.h"
#include "chart/plot_picture.h"
#include "chart/plot_ticks.h"

namespace varo {

enum class PlotFormat { kPng, kSvg };

// The picture's default width, and its height per panel.
constexpr int kPlotDefaultWidth = 1200;
constexpr int kPlotDefaultPanelHeight = 480;
// The longest side a picture may have: more than a screen or a page printed at
// 600 dpi uses, and at most 256 MB for the painter's image.
constexpr int kPlotMaxSide = 8192;

struct PlotRequest {
  std::vector<std::string> files;
  int width = kPlotDefaultWidth;
  int height = 0;  // 0: kPlotDefaultPanelHeight per panel
  std::optional<PlotTimeGiven> from;
  std::optional<PlotTimeGiven> to;
  bool join = false;  // all files on one time axis, as one roll-over run
  // Asked now and then while the files are read: once it holds, the plot is
  // left off (Interrupted).
  std::function<bool()> stopped;
};

// A request that does not fit its files: a date for a recording, or a range
// that ends before it begins. The command line is at fault (status 2).
class PlotMistake : public std::runtime_error {
 public:
  explicit PlotMistake(const std::string& message) : std::runtime_error(message) {}
};

// The files drawn, and what was read to draw them.
struct LogPlot {
  PlotDrawing drawing;
  std::int64_t lines = 0;    // drawn, over all files
  std::int64_t skipped = 0;  // damaged lines left out
  int panels = 0;
  // Files whose lines ended at a zero byte, with what was read of them: what
  // followed it is not drawn.
  std::vector<std::string> cut_at_zero_byte;
  // The envelopes the drawing was made of, one per panel.
  std::vector<std::unique_ptr<PlotEnvelope>> envelopes;
};

// Reads each file twice, line by line (its time range, then its envelope),
// and draws it whole: one panel per file, or one for all with join. Raises
// PlatformError naming the file that cannot be read, holds no line in the
// range, or does not join the others; PlotMistake as above.
LogPlot PlotLogs(const PlotRequest& request);

// "1200x480": each side within the limits; none otherwise.
std::optional<std::pair<int, int>> ReadPlotSize(const std::string& text);

// The format a picture's name asks for, by its ending (.png or .svg, in any
// case); none for another.
std::optional<PlotFormat> PlotFormatOf(const std::string& path);

// The picture beside the first file when no other name is given: its name
// without a ".csv" ending, then ".png".
std::string PlotName(const std::string& file);

}  // namespace varo
