#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/samples.h"

namespace varo {

// Running per-axis extremes since each axis's last reset, and the sums and
// count since the last publication. An axis whose Max is below its Min has had
// no sample since its extremes were reset: the first one sets both.
struct AxisStats {
  static constexpr std::int32_t kNoMax = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kNoMin = std::numeric_limits<std::int32_t>::max();

  std::array<std::int32_t, kAxisCount> Max{kNoMax, kNoMax, kNoMax};
  std::array<std::int32_t, kAxisCount> Min{kNoMin, kNoMin, kNoMin};
  // 64 bits, so that no run of samples between two publications can overflow.
  std::array<std::int64_t, kAxisCount> Sum{};
  std::int64_t Count = 0;
};

// What one publication takes from the statistics: the extremes (0 for an axis
// without a sample since its reset) and the sums and count since the previous
// publication.
struct PublishedStats {
  std::array<std::int32_t, kAxisCount> Max{};
  std::array<std::int32_t, kAxisCount> Min{};
  std::array<std::int64_t, kAxisCount> Sum{};
  std::int64_t Count = 0;
};

// The low 8 bits of a value as a signed count: what the statistics take from a
// stored record's or a replayed line's values, which may lie beyond 8 bits.
inline std::int8_t LowByte(std::int32_t value) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFu);
  return static_cast<std::int8_t>(low >= 128 ? low - 256 : low);
}

// Adds one sample of three signed 8-bit values.
inline void AccumulateStats(AxisStats& stats, const RawSample& sample) {
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    // The counts are signed: -128 must stay -128.
    const std::int32_t value = sample[axis];  // NOLINT(bugprone-signed-char-misuse)
    auto& max = stats.Max[axis];
    auto& min = stats.Min[axis];
    stats.Sum[axis] += value;
    max = value > max ? value : max;
    min = value < min ? value : min;
  }
  ++stats.Count;
}

inline void AccumulateStats(AxisStats& stats, std::int8_t x, std::int8_t y, std::int8_t z) {
  AccumulateStats(stats, RawSample{x, y, z});
}

// Takes the figures of a publication and restarts the sums and the count; the
// extremes stay. Cheap, so that a caller publishing often formats only what it
// shows.
PublishedStats PublishStats(AxisStats& stats);

// The texts "max=%3.2f min=%3.2f avr=%3.2f" of X, Y and Z, in G with "." as
// decimal point: Max, Min and Sum / Count divided by counts_per_g (at least 1).
// A publication without samples shows avr=0.00.
std::array<std::string, kAxisCount> StatsTexts(const PublishedStats& published,
                                               std::int32_t counts_per_g);

// Forgets the extremes of one axis, or of all three; sums and count stay.
void ResetExtremes(AxisStats& stats, Axis axis);
void ResetExtremes(AxisStats& stats);

// Everything back to the start: no extremes, no sums, no count.
inline void ResetAllStats(AxisStats& stats) { stats = AxisStats{}; }

}  // namespace varo
