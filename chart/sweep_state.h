#pragma once

#include <array>
#include <cstdint>

#include "platform/color.h"

namespace varo {

// The chart image and its zero line: a value v in counts is drawn at row kZeroRow - v.
constexpr int kChartWidth = 640;
constexpr int kChartHeight = 300;
constexpr std::int32_t kZeroRow = kChartHeight / 2;

// The traces: X, Y, Z and the fourth value of a stored record.
constexpr int kTraceCount = 4;
// Their pens, in that order; a plot of a file draws in the same colours.
constexpr Color kTracePens[kTraceCount] = {kFuchsia, kBlue, kGreen, kRed};

// The vertical grid: a fine line every 20 ticks (when FineGrid is 1), a grey one every 200.
// The statistics texts are refreshed at the same 200 ticks.
constexpr std::int32_t kFineGridTicks = 20;
constexpr std::int32_t kGreyGridTicks = 200;
constexpr std::int32_t kPublishTicks = 200;

// Column strokes run from row 1 to the row above the bottom border.
constexpr std::int32_t kStrokeTop = 1;

// Whole-G level marks are drawn only above this many counts per G.
constexpr std::int32_t kMinCountsPerGMarked = 5;

// The status picture moves by a quarter of a trace's step.
constexpr std::int32_t kStatusPicShare = 4;

// A replay starts at column 100 and moves one column every 5 lines; its grid pass lays a
// fine line every 100 columns and a grey one every 200.
constexpr std::int32_t kReplayFirstColumn = 100;
constexpr std::int32_t kReplayLinesPerColumn = 5;
constexpr std::int32_t kReplayFineGridColumns = 100;
constexpr std::int32_t kReplayGreyGridColumns = 200;

// The demonstration's phase moves by 10 ticks a sweep and goes back to 0 after 200.
constexpr std::int32_t kDemoPhaseStep = 10;
constexpr std::int32_t kDemoPhaseMax = 200;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Where the strip chart's sweep stands; the values are those of start-up.
struct SweepState {
  std::int32_t SweepTick = 0;     // one tick is one sample, or one record of a download
  std::int32_t SweepDivisor = 1;  // ticks per column
  std::int32_t SweepStep = 1;     // ticks per live frame
  std::int32_t SweepX = 0;
  std::int32_t SweepPrevX = 0;
  std::int32_t ColumnStart = 0;  // 0: the last live or demonstration advance began a column
  std::int32_t FineGrid = 1;
  std::array<std::int32_t, kTraceCount> LastTraceY{};
  std::int32_t ChartWidth = kChartWidth;
  std::int32_t ChartHeight = kChartHeight;
  Point StatusPicHome;
  std::int32_t DemoPhase = 0;
};

}  // namespace varo
