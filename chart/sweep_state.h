#pragma once

#include <array>
#include <cstdint>

namespace varo {

constexpr int kChartWidth = 640;
constexpr int kChartHeight = 300;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Where the strip chart's sweep stands.
struct SweepState {
  std::int32_t SweepTick = 0;
  std::int32_t SweepDivisor = 0;
  std::int32_t SweepStep = 0;
  std::int32_t SweepX = 0;
  std::int32_t SweepPrevX = 0;
  std::int32_t ColumnStart = 0;
  std::int32_t FineGrid = 1;
  std::array<std::int32_t, 4> LastTraceY{};
  std::int32_t ChartWidth = 0;
  std::int32_t ChartHeight = 0;
  Point StatusPicHome;
  std::int32_t DemoPhase = 0;
};

}  // namespace varo
