#include "chart/plot_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace varo {

PlotEnvelope::PlotEnvelope(int columns, std::int64_t begin_ms, std::int64_t end_ms)
    : begin_(begin_ms),
      end_(std::max(begin_ms, end_ms)),
      columns_(static_cast<std::size_t>(std::max(columns, 1))) {}

int PlotEnvelope::ColumnOf(std::int64_t time_ms) const {
  // The span counts the last millisecond in, so end falls in the last column.
  // Times far outside are held to a span either side, which keeps the product
  // in range for any date a saved log can hold.
  const std::int64_t span = end_ - begin_ + 1;
  const std::int64_t offset = std::clamp(time_ms - begin_, -span, 2 * span);
  if (std::abs(offset) > std::numeric_limits<std::int64_t>::max() / Columns()) {
    // Thousands of years over thousands of columns: a pixel is centuries wide.
    return static_cast<int>(
        std::floor(static_cast<double>(offset) / static_cast<double>(span) * Columns()));
  }
  const std::int64_t scaled = offset * Columns();
  return static_cast<int>(scaled >= 0 ? scaled / span : -((-scaled + span - 1) / span));
}

namespace {
constexpr double kLargest = std::numeric_limits<float>::max();
}  // namespace

void PlotEnvelope::Add(const PlotSample& sample) {
  if (sample.time_ms < begin_ || sample.time_ms > end_) return;
  const int series = sample.has_fourth ? kPlotSeries : kPlotFourth;
  has_fourth_ = has_fourth_ || sample.has_fourth;
  ++count_;
  const int index = std::clamp(ColumnOf(sample.time_ms), 0, Columns() - 1);
  PlotColumn& column = columns_[static_cast<std::size_t>(index)];
  for (int s = 0; s < series; ++s) {
    // A value beyond a float's range is held to it (converting it would be
    // undefined); the readers give none.
    const auto value = static_cast<float>(std::clamp(sample.value[s], -kLargest, kLargest));
    if (!column.filled) {
      column.low[s] = column.high[s] = column.first[s] = value;
    } else {
      column.low[s] = std::min(column.low[s], value);
      column.high[s] = std::max(column.high[s], value);
    }
    column.last[s] = value;
    PlotPeak& peak = peaks_[s];
    if (!peak.found || std::fabs(sample.value[s]) > std::fabs(peak.value)) {
      peak = {true, sample.value[s], sample.time_ms};
    }
  }
  column.filled = true;
}

}  // namespace varo
