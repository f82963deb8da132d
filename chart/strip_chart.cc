#include "chart/strip_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "chart/chart_outline.h"
#include "chart/time_scales.h"

namespace varo {

namespace {

// A download's columns beyond this lie far outside the chart; the limit keeps the column
// and the ones after it in 32 bits.
constexpr std::int64_t kFarColumn = std::int64_t{1} << 30;

// The demonstration: each axis gets one sine period of 100 ticks a sweep, X from tick 301,
// Y 33 ticks and Z 66 ticks earlier.
constexpr std::int32_t kDemoBurstEnd = 400;
constexpr std::int32_t kDemoBurstTicks = 100;
constexpr std::int32_t kDemoAxisLead[kAxisCount] = {0, 33, 66};
constexpr double kDemoRadiansPerTick = 0.0628;
constexpr double kDemoAmplitude = 50.0;

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

StripChart::StripChart(Canvas& canvas) : canvas_(canvas) {}

void StripChart::SetUp(int width, int height, Point status_pic_home) {
  sweep_ = SweepState{};
  sweep_.StatusPicHome = status_pic_home;
  status_pic_ = status_pic_home;
  sweep_.ChartWidth = std::max(width, 1);
  sweep_.ChartHeight = std::max(height, 1);
  DrawChartOutline(canvas_, width, height);
}

std::int32_t StripChart::SetTimeScale(int position) {
  sweep_.SweepStep = 1;
  if (const auto scale = TimeScaleAt(position)) {
    sweep_.SweepDivisor = scale->SweepDivisor;
    sweep_.SweepStep = scale->SweepStep;
    sweep_.FineGrid = scale->FineGrid;
  }
  return sweep_.SweepDivisor;
}

void StripChart::ResetForLive() {
  sweep_.SweepTick = 0;
  sweep_.SweepDivisor = 1;
  sweep_.SweepX = 0;
  sweep_.LastTraceY.fill(kZeroRow);
}

void StripChart::ResetForDownload() {
  sweep_.SweepTick = 0;
  sweep_.LastTraceY.fill(kZeroRow);
}

void StripChart::HomeStatusPicture() { status_pic_ = sweep_.StatusPicHome; }

bool StripChart::StepSweep(std::int32_t ticks) {
  sweep_.SweepTick += ticks;
  const bool wrapped = sweep_.SweepTick > std::int64_t{sweep_.ChartWidth - 1} * sweep_.SweepDivisor;
  if (wrapped) sweep_.SweepTick = 0;
  sweep_.SweepPrevX = sweep_.SweepX;
  sweep_.SweepX = sweep_.SweepTick / sweep_.SweepDivisor;
  sweep_.ColumnStart = sweep_.SweepTick % sweep_.SweepDivisor;
  return wrapped;
}

void StripChart::AdvanceLive(const LevelScale& scale) {
  StepSweep(sweep_.SweepStep);
  if (sweep_.ColumnStart == 0) {
    // The red cursor one column beyond a two-column erase band ahead of the new sample.
    const std::int32_t ahead = sweep_.SweepX + sweep_.SweepStep;
    const Color pen = GridPen(sweep_.SweepTick, sweep_.SweepTick);
    DrawStrokes({{ahead + sweep_.SweepStep + 1, kRed}, {ahead, pen}, {ahead + 1, pen}});
    DrawCentreDot(ahead);
  }
  DrawLevelMarks(scale);
}

void StripChart::AdvanceDemo(const LevelScale& scale) {
  if (StepSweep(1)) sweep_.DemoPhase += kDemoPhaseStep;
  if (sweep_.DemoPhase > kDemoPhaseMax) sweep_.DemoPhase = 0;
  if (sweep_.ColumnStart == 0) {
    DrawStrokes({{sweep_.SweepX + 2, kAqua},
                 {sweep_.SweepX + 1, GridPen(sweep_.SweepTick, sweep_.SweepTick)}});
    DrawCentreDot(sweep_.SweepX + 1);
  }
  DrawLevelMarks(scale);
}

RawSample StripChart::DemoSample(const RawSample& previous) const {
  const std::int32_t s = sweep_.SweepTick + sweep_.DemoPhase;
  const std::int32_t a = sweep_.SweepTick % kDemoBurstTicks + sweep_.DemoPhase;
  RawSample sample = previous;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const std::int32_t lead = kDemoAxisLead[axis];
    const std::int32_t end = kDemoBurstEnd - lead;
    if (s <= end - kDemoBurstTicks || s > end) continue;
    const double value = std::sin((a + lead) * kDemoRadiansPerTick) * kDemoAmplitude;
    sample[static_cast<size_t>(axis)] = static_cast<std::int8_t>(static_cast<int>(value));
  }
  return sample;
}

void StripChart::AdvanceDownload(std::int32_t record_count, const LevelScale& scale) {
  const std::int64_t width = sweep_.ChartWidth;
  const std::int64_t records = record_count > 0 ? record_count : width;
  const std::int64_t column = sweep_.SweepTick * width / records;
  const bool first_record = sweep_.SweepTick == 0;
  sweep_.SweepPrevX = sweep_.SweepX;
  sweep_.SweepX = static_cast<std::int32_t>(std::min(column, kFarColumn));
  if (sweep_.SweepTick < std::numeric_limits<std::int32_t>::max()) ++sweep_.SweepTick;
  if (first_record || sweep_.SweepX != sweep_.SweepPrevX) {
    // This record opens its column; the column's last record has the tick
    // ceil((column + 1) * records / width).
    const std::int64_t last_tick = ((column + 1) * records + width - 1) / width;
    const Color pen = GridPen(sweep_.SweepTick, last_tick);
    // Fewer records than columns leave columns between two records' erase lines.
    if (!first_record) WipeColumns(std::int64_t{sweep_.SweepPrevX} + 2, sweep_.SweepX);
    DrawStrokes({{sweep_.SweepX, pen}, {sweep_.SweepX + 1, pen}});
    DrawCentreDot(sweep_.SweepX);
  }
  DrawLevelMarks(scale);
}

void StripChart::EndDownload() {
  const std::int64_t from = sweep_.SweepTick == 0 ? 0 : std::int64_t{sweep_.SweepX} + 2;
  WipeColumns(from, sweep_.ChartWidth);
}

void StripChart::AdvanceReplay(int line) {
  sweep_.SweepPrevX = sweep_.SweepX;
  sweep_.SweepX = line / kReplayLinesPerColumn + kReplayFirstColumn;
}

std::int64_t StripChart::ReplayLinesInView() const {
  return std::max<std::int64_t>(std::int64_t{sweep_.ChartWidth} - kReplayFirstColumn, 0) *
         kReplayLinesPerColumn;
}

bool StripChart::PublishDue() const { return sweep_.SweepTick % kPublishTicks == 0; }

void StripChart::DrawTraces(const ScaledSample& values) {
  if (sweep_.SweepX == 0) return;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    DrawTrace(axis, values[static_cast<size_t>(axis)]);
  }
}

void StripChart::DrawTraces(const ScaledSample& values, std::int32_t fourth) {
  if (sweep_.SweepX == 0) return;
  DrawTraces(values);
  DrawTrace(kAxisCount, fourth);
}

void StripChart::DrawReplayGrid(const LevelScale& scale) {
  for (std::int32_t c = 0; c < sweep_.ChartWidth; ++c) {
    sweep_.SweepX = c;
    Color pen = kWhite;
    if (c % kReplayFineGridColumns == 0) pen = kScrollBar;
    if (c % kReplayGreyGridColumns == 0) pen = kGray;
    DrawStrokes({{c + 1, pen}});
    DrawCentreDot(c);
    DrawLevelMarks(scale);
  }
  sweep_.LastTraceY.fill(kZeroRow);
  sweep_.SweepPrevX = kReplayFirstColumn - 1;
  sweep_.SweepX = kReplayFirstColumn;
}

Color StripChart::GridPen(std::int64_t first_tick, std::int64_t last_tick) const {
  const auto holds_multiple = [first_tick, last_tick](std::int64_t every) {
    return last_tick / every * every >= first_tick;
  };
  Color pen = kWhite;
  if (sweep_.FineGrid == 1 && holds_multiple(kFineGridTicks)) pen = kScrollBar;
  if (holds_multiple(kGreyGridTicks)) pen = kGray;
  return pen;
}

void StripChart::DrawStrokes(std::initializer_list<Canvas::Stroke> strokes) {
  canvas_.PaintStrokes(strokes, kStrokeTop, sweep_.ChartHeight - 1);
}

void StripChart::WipeColumns(std::int64_t from, std::int64_t to) {
  const auto left = static_cast<int>(std::clamp<std::int64_t>(from, 0, sweep_.ChartWidth));
  const auto right = static_cast<int>(std::clamp<std::int64_t>(to, 0, sweep_.ChartWidth));
  if (right <= left) return;
  canvas_.SetBrushColor(kWhite);
  canvas_.FillRect(Rect{left, kStrokeTop, right, sweep_.ChartHeight - 1});
}

void StripChart::DrawCentreDot(std::int32_t column) { canvas_.SetPixel(column, kZeroRow, kGray); }

void StripChart::DrawLevelMarks(const LevelScale& scale) {
  const std::int32_t x = sweep_.SweepX;
  if (scale.CountsPerG > kMinCountsPerGMarked) {
    for (std::int32_t off = scale.CountsPerG; off < kZeroRow; off += scale.CountsPerG) {
      canvas_.SetPixel(x, kZeroRow + off, kScrollBar);
      canvas_.SetPixel(x, kZeroRow - off, kScrollBar);
    }
  }
  // The marks stand symmetric about the zero line, so a negative spacing draws the same.
  const std::int64_t sub = std::abs(std::int64_t{scale.SubGridCounts});
  if (sub != 0) {
    for (std::int64_t off = sub; off < kZeroRow; off += sub) {
      canvas_.SetPixel(x, static_cast<int>(kZeroRow + off), kGray);
      canvas_.SetPixel(x, static_cast<int>(kZeroRow - off), kGray);
    }
  }
}

void StripChart::DrawTrace(int trace, std::int32_t value) {
  const auto at = static_cast<size_t>(trace);
  const std::int32_t prev = sweep_.LastTraceY[at];
  const std::int32_t y = Saturate(std::int64_t{kZeroRow} - value);
  sweep_.LastTraceY[at] = y;
  // The status picture moves by a quarter of the step, truncated toward zero.
  const std::int64_t shift = (std::int64_t{prev} - y) / kStatusPicShare;
  if (trace == kAxisX) status_pic_.x = Saturate(sweep_.StatusPicHome.x + shift);
  if (trace == kAxisY) status_pic_.y = Saturate(sweep_.StatusPicHome.y + shift);
  canvas_.SetPenColor(kTracePens[at]);
  canvas_.MoveTo(sweep_.SweepPrevX, prev);
  canvas_.LineTo(sweep_.SweepX, y);
}

}  // namespace varo
