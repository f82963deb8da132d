#pragma once

#include <cstdint>
#include <vector>

namespace varo {

// The series a plot draws: X, Y, Z in G, and a saved log's fourth value.
constexpr int kPlotSeries = 4;
constexpr int kPlotFourth = 3;

// One sample as a plot takes it.
struct PlotSample {
  std::int64_t time_ms = 0;
  double value[kPlotSeries] = {};
  bool has_fourth = false;
};

// The largest absolute value of a series and when it first came.
struct PlotPeak {
  bool found = false;
  double value = 0;
  std::int64_t time_ms = 0;
};

// What the samples of one pixel column did, per series: the lowest and the
// highest value, and the first and the last in the order they came.
struct PlotColumn {
  bool filled = false;
  float low[kPlotSeries] = {};
  float high[kPlotSeries] = {};
  float first[kPlotSeries] = {};
  float last[kPlotSeries] = {};
};

// Samples from begin to end (both included) spread over columns pixel
// columns, each keeping the extremes of the samples it covers: so one sample
// in a million stays visible, and memory depends on the width alone.
class PlotEnvelope {
 public:
  PlotEnvelope(int columns, std::int64_t begin_ms, std::int64_t end_ms);

  // Samples outside the range are passed over.
  void Add(const PlotSample& sample);

  // The column a time falls in: 0 at begin, columns - 1 at end; may lie
  // outside 0..columns - 1 for a time outside the range.
  int ColumnOf(std::int64_t time_ms) const;

  int Columns() const { return static_cast<int>(columns_.size()); }
  const PlotColumn& At(int column) const { return columns_[column]; }
  const PlotPeak& Peak(int series) const { return peaks_[series]; }
  bool HasFourth() const { return has_fourth_; }
  std::int64_t Count() const { return count_; }
  std::int64_t Begin() const { return begin_; }
  std::int64_t End() const { return end_; }

 private:
  std::int64_t begin_;
  std::int64_t end_;
  std::vector<PlotColumn> columns_;
  PlotPeak peaks_[kPlotSeries];
  bool has_fourth_ = false;
  std::int64_t count_ = 0;
};

}  // namespace varo
