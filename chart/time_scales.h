#pragma once

#include <cstdint>
#include <optional>

namespace varo {

// One position of the time-scale track bar: ticks per column, ticks per live frame, and
// whether the fine vertical grid is drawn.
struct TimeScale {
  std::int32_t SweepDivisor;
  std::int32_t SweepStep;
  std::int32_t FineGrid;
};

constexpr int kFirstTimeScale = 1;
constexpr int kLastTimeScale = 9;
// Live start puts the track bar here: one sample per column.
constexpr int kLiveTimeScale = 2;

// The time scale at a track-bar position 1..9; none outside that range.
std::optional<TimeScale> TimeScaleAt(int position);

}  // namespace varo
