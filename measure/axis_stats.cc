#include "measure/axis_stats.h"

#include "platform/number_text.h"

namespace varo {

namespace {
constexpr int kTextWidth = 3;
constexpr int kTextDecimals = 2;

std::string InG(double counts, std::int32_t counts_per_g) {
  return FormatFixed(counts / counts_per_g, kTextWidth, kTextDecimals);
}
}  // namespace

PublishedStats PublishStats(AxisStats& stats) {
  PublishedStats published;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const bool seen = stats.Max[axis] >= stats.Min[axis];
    published.Max[axis] = seen ? stats.Max[axis] : 0;
    published.Min[axis] = seen ? stats.Min[axis] : 0;
    published.Sum[axis] = stats.Sum[axis];
    stats.Sum[axis] = 0;
  }
  published.Count = stats.Count;
  stats.Count = 0;
  return published;
}

std::array<std::string, kAxisCount> StatsTexts(const PublishedStats& published,
                                               std::int32_t counts_per_g) {
  std::array<std::string, kAxisCount> texts;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const double mean = published.Count == 0 ? 0.0
                                             : static_cast<double>(published.Sum[axis]) /
                                                   static_cast<double>(published.Count);
    texts[axis] = "max=" + InG(published.Max[axis], counts_per_g) +
                  " min=" + InG(published.Min[axis], counts_per_g) +
                  " avr=" + InG(mean, counts_per_g);
  }
  return texts;
}

void ResetExtremes(AxisStats& stats, Axis axis) {
  stats.Max[static_cast<std::size_t>(axis)] = AxisStats::kNoMax;
  stats.Min[static_cast<std::size_t>(axis)] = AxisStats::kNoMin;
}

void ResetExtremes(AxisStats& stats) {
  for (int axis = 0; axis < kAxisCount; ++axis) ResetExtremes(stats, static_cast<Axis>(axis));
}

}  // namespace varo
