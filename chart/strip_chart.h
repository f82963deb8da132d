#pragma once

#include <cstdint>
#include <initializer_list>

#include "chart/sweep_state.h"
#include "platform/canvas.h"
#include "platform/color.h"
#include "platform/samples.h"

namespace varo {

// The level marks' spacing, from the instrument's model: whole-G marks every CountsPerG
// rows, and grey sub-grid marks every SubGridCounts rows (0: none).
struct LevelScale {
  std::int32_t CountsPerG;
  std::int32_t SubGridCounts;
};

// The sweeping strip chart: one sweep state shared by live frames, the demonstration, the
// download and the replay, each advancing it in its own way and drawing straight onto the
// chart's canvas. The status picture jiggles with the traces of X and Y: the chart says where
// it stands, the window moves it there.
//
// A source's sample is one Advance call (the sweep moves; the column marks and level marks
// are drawn), then, once its values are known, one DrawTraces call.
class StripChart {
 public:
  explicit StripChart(Canvas& canvas);

  // Start-up: the sweep as it starts, the chart's size, the status picture's home (where it
  // stands); the whole chart white inside a grey border.
  void SetUp(int width, int height, Point status_pic_home);
  // The time-scale track bar moved: the step goes back to 1, then the position's divisor,
  // step and fine grid apply (outside 1..9 the divisor and fine grid stay). Returns the
  // divisor, which the window shows.
  std::int32_t SetTimeScale(int position);
  void ResetForLive();
  void ResetForDownload();  // keeps SweepX: the first record places the sweep anew
  void HomeStatusPicture();
  // Where the status picture stands: its home moved by a quarter of the last steps of X
  // (across) and Y (down).
  Point StatusPicture() const { return status_pic_; }

  void AdvanceLive(const LevelScale& scale);
  // The demonstration's advance moves one tick and turns its phase at the wrap.
  void AdvanceDemo(const LevelScale& scale);
  // The demonstration's values at the current tick and phase: three sine bursts, each axis
  // keeping its previous value outside its own burst.
  RawSample DemoSample(const RawSample& previous) const;
  // One stored record of record_count: the download spreads once across the chart (one
  // column per record when the count is not positive). A record that moves the sweep to a
  // new column, and the first record, erase it and the next; its grid line stands if any
  // record of the column falls on a grid tick. The columns it skips are wiped white.
  void AdvanceDownload(std::int32_t record_count, const LevelScale& scale);
  // The download has ended or was cut off: the columns right of its last record are wiped
  // white, all of them when no record came, so that no earlier trace passes for its own.
  void EndDownload();
  // Line counted from 1; five lines share a column from column 100 on. Draws nothing.
  void AdvanceReplay(int line);
  // How many lines, from line 0 on, a replay draws inside the chart: the later
  // ones fall beyond its right edge.
  std::int64_t ReplayLinesInView() const;
  // Whether the statistics texts are due after this advance.
  bool PublishDue() const;

  // The traces from the previous sample to this one: X, Y, Z, and a download's fourth
  // value in red. Nothing at column 0, where a sweep starts afresh.
  void DrawTraces(const ScaledSample& values);
  void DrawTraces(const ScaledSample& values, std::int32_t fourth);

  // Before a replay: wipes the chart inside its border with a grid every 100 columns and
  // the level marks, then places the sweep at column 100 with the traces on the zero line.
  void DrawReplayGrid(const LevelScale& scale);

  const SweepState& Sweep() const { return sweep_; }

 private:
  // Moves the sweep by ticks, wrapping after the last column; true when it wrapped.
  bool StepSweep(std::int32_t ticks);
  // The pen of a column whose ticks run from first_tick to last_tick.
  Color GridPen(std::int64_t first_tick, std::int64_t last_tick) const;
  // Column strokes from row 1 to the row above the bottom border; the cursor first.
  void DrawStrokes(std::initializer_list<Canvas::Stroke> strokes);
  void DrawCentreDot(std::int32_t column);
  // Columns [from, to), clipped to the chart, white over the rows the strokes cover.
  void WipeColumns(std::int64_t from, std::int64_t to);
  void DrawLevelMarks(const LevelScale& scale);
  void DrawTrace(int trace, std::int32_t value);

  Canvas& canvas_;
  SweepState sweep_;
  Point status_pic_;
};

}  // namespace varo
