#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chart/strip_chart.h"
#include "chart/time_scales.h"

namespace varo {
namespace {

constexpr LevelScale kModel2{50, 0};
constexpr LevelScale kNoMarks{0, 0};
constexpr int kHomeLeft = 32;
constexpr int kHomeTop = 112;
constexpr Point kHome{kHomeLeft, kHomeTop};

std::vector<int> Span(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// The chart as set up at start-up, with the status picture at its home in the form.
class StripChartTest : public ::testing::Test {
 protected:
  StripChartTest() { chart.SetUp(kChartWidth, kChartHeight, kHome); }

  // Paints the whole chart black, so that what the sweep wipes shows.
  void Blacken() {
    canvas.SetBrushColor(kBlack);
    canvas.FillRect(Rect{0, 0, kChartWidth, kChartHeight});
    canvas.SetBrushColor(kWhite);
  }

  std::vector<int> RowsIn(int column, Color c) const {
    std::vector<int> rows;
    for (int y = 0; y < kChartHeight; ++y) {
      if (canvas.Pixel(column, y) == c) rows.push_back(y);
    }
    return rows;
  }

  std::vector<int> ColumnsIn(int row, Color c) const {
    std::vector<int> columns;
    for (int x = 0; x < kChartWidth; ++x) {
      if (canvas.Pixel(x, row) == c) columns.push_back(x);
    }
    return columns;
  }

  std::vector<std::uint32_t> Pixels() const {
    return {canvas.Bits(),
            canvas.Bits() + static_cast<std::ptrdiff_t>(canvas.Pitch()) * kChartHeight};
  }

  void StartLive(int time_scale) {
    chart.ResetForLive();
    chart.SetTimeScale(time_scale);
  }

  void LiveFrame(const ScaledSample& values) {
    chart.AdvanceLive(kModel2);
    chart.DrawTraces(values);
  }

  Canvas canvas{kChartWidth, kChartHeight};
  StripChart chart{canvas};
};

// Start-up and time scales.

TEST_F(StripChartTest, SetUpPaintsTheChartWhiteInsideAGreyBorderAndKeepsTheStatusPictureHome) {
  EXPECT_EQ(RowsIn(0, kGray), Span(0, 299));
  EXPECT_EQ(RowsIn(639, kGray), Span(0, 299));
  EXPECT_EQ(RowsIn(320, kGray), (std::vector<int>{0, 299}));
  EXPECT_EQ(RowsIn(320, kWhite), Span(1, 298));
  const SweepState& s = chart.Sweep();
  EXPECT_EQ(s.StatusPicHome.x, kHomeLeft);
  EXPECT_EQ(s.StatusPicHome.y, kHomeTop);
  EXPECT_EQ(chart.StatusPicture().x, kHomeLeft);
  EXPECT_EQ(chart.StatusPicture().y, kHomeTop);
  EXPECT_EQ(s.SweepDivisor, 1);
  EXPECT_EQ(s.SweepStep, 1);
  EXPECT_EQ(s.SweepTick, 0);
  EXPECT_EQ(s.ChartWidth, kChartWidth);
  EXPECT_EQ(s.ChartHeight, kChartHeight);
  EXPECT_EQ(s.LastTraceY, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(StripChartTest, EachTrackBarPositionSetsItsDivisorStepAndFineGrid) {
  struct Row {
    int position;
    TimeScale scale;
  };
  const Row rows[] = {
      {1, {1, 2, 1}},  {2, {1, 1, 1}},  {3, {2, 1, 1}},  {4, {4, 1, 1}},  {5, {5, 1, 0}},
      {6, {10, 1, 0}}, {7, {20, 1, 0}}, {8, {40, 1, 0}}, {9, {50, 1, 0}},
  };
  for (const Row& row : rows) {
    // From the far end of the table, so every field has to change.
    chart.SetTimeScale(row.position == 1 ? 9 : 1);
    EXPECT_EQ(chart.SetTimeScale(row.position), row.scale.SweepDivisor) << row.position;
    EXPECT_EQ(chart.Sweep().SweepDivisor, row.scale.SweepDivisor) << row.position;
    EXPECT_EQ(chart.Sweep().SweepStep, row.scale.SweepStep) << row.position;
    EXPECT_EQ(chart.Sweep().FineGrid, row.scale.FineGrid) << row.position;
  }
}

TEST_F(StripChartTest, APositionOutsideTheTableResetsOnlyTheStep) {
  EXPECT_FALSE(TimeScaleAt(0).has_value());
  EXPECT_FALSE(TimeScaleAt(10).has_value());
  chart.SetTimeScale(1);
  EXPECT_EQ(chart.SetTimeScale(10), 1);
  EXPECT_EQ(chart.Sweep().SweepStep, 1);
  chart.SetTimeScale(6);
  EXPECT_EQ(chart.SetTimeScale(0), 10);
  EXPECT_EQ(chart.Sweep().FineGrid, 0);
}

TEST_F(StripChartTest, ANewTimeScaleGoesOnFromTheCurrentTick) {
  StartLive(2);
  for (int i = 0; i < 500; ++i) chart.AdvanceLive(kModel2);
  chart.SetTimeScale(3);
  chart.AdvanceLive(kModel2);
  EXPECT_EQ(chart.Sweep().SweepTick, 501);
  EXPECT_EQ(chart.Sweep().SweepX, 250);
  // At one sample per column, a tick from a slower scale lies past the end: it wraps at once.
  chart.SetTimeScale(9);
  for (int i = 0; i < 2500; ++i) chart.AdvanceLive(kModel2);
  ASSERT_EQ(chart.Sweep().SweepX, 3001 / 50);
  chart.SetTimeScale(2);
  chart.AdvanceLive(kModel2);
  EXPECT_EQ(chart.Sweep().SweepTick, 0);
  EXPECT_EQ(chart.Sweep().SweepX, 0);
}

// Live frames.

TEST_F(StripChartTest, LiveSweepWrapsAfterTheLastColumnAndGoesOnFromTheLastTrace) {
  StartLive(2);
  for (int i = 1; i <= 639; ++i) LiveFrame({10, 10, 10});
  EXPECT_EQ(chart.Sweep().SweepX, 639);
  EXPECT_FALSE(chart.PublishDue());

  chart.AdvanceLive(kModel2);
  EXPECT_EQ(chart.Sweep().SweepTick, 0);
  EXPECT_EQ(chart.Sweep().SweepX, 0);
  EXPECT_EQ(chart.Sweep().SweepPrevX, 639);
  EXPECT_TRUE(chart.PublishDue());
  const std::vector<std::uint32_t> before = Pixels();
  chart.DrawTraces({30, 30, 30});
  EXPECT_EQ(Pixels(), before);  // no line back across the chart
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{140, 140, 140, 150}));
  EXPECT_EQ(chart.StatusPicture().x,
            kHomeLeft);  // the trace did not move, neither does the status picture

  LiveFrame({30, 30, 30});
  // From (0, 140) to (1, 120): the first half in column 0, the second in column 1. Column 0
  // still holds the first half of the sweep's first line, from (0, 150) to (1, 140).
  std::vector<int> in_column0 = Span(131, 140);
  for (int y = 146; y <= 150; ++y) in_column0.push_back(y);
  EXPECT_EQ(RowsIn(0, kGreen), in_column0);
  EXPECT_EQ(RowsIn(1, kGreen), Span(121, 130));
  EXPECT_EQ(chart.Sweep().LastTraceY[kAxisZ], 120);
}

TEST_F(StripChartTest, LiveColumnMarksEraseTwoColumnsAheadWithTheCursorOneBeyond) {
  struct Case {
    int time_scale;
    int frames;
    int column;  // of the newest sample
    int erase;   // first erased column
    int cursor;
    Color grid;
  };
  const Case cases[] = {
      {2, 1, 1, 2, 4, kWhite},          // tick 1
      {2, 20, 20, 21, 23, kScrollBar},  // tick 20
      {2, 200, 200, 201, 203, kGray},   // tick 200
      {1, 1, 2, 4, 7, kWhite},          // tick 2: two and three columns ahead, the cursor five
      {1, 10, 20, 22, 25, kScrollBar},  // tick 20
      {1, 100, 200, 202, 205, kGray},   // tick 200
  };
  for (const Case& c : cases) {
    StartLive(c.time_scale);
    for (int i = 0; i < c.frames - 1; ++i) chart.AdvanceLive(kNoMarks);
    Blacken();
    chart.AdvanceLive(kNoMarks);
    EXPECT_EQ(chart.Sweep().SweepX, c.column);
    EXPECT_EQ(RowsIn(c.cursor, kRed), Span(1, 298)) << c.time_scale << " " << c.frames;
    std::vector<int> erased = Span(1, 298);
    EXPECT_EQ(RowsIn(c.erase + 1, c.grid), erased) << c.time_scale << " " << c.frames;
    if (c.grid != kGray) erased.erase(erased.begin() + 149);  // the centre dot
    EXPECT_EQ(RowsIn(c.erase, c.grid), erased) << c.time_scale << " " << c.frames;
    EXPECT_EQ(canvas.Pixel(c.erase, 150), kGray);
    // Nothing else: the rows outside the strokes and the columns around them stay.
    EXPECT_EQ(ColumnsIn(0, kBlack).size(), 640u);
    EXPECT_EQ(ColumnsIn(299, kBlack).size(), 640u);
    EXPECT_EQ(ColumnsIn(10, kBlack).size(), 637u) << c.time_scale << " " << c.frames;
  }
}

TEST_F(StripChartTest, AtTimeScaleFiveANewColumnComesEveryFiveTicksWithAGreyLineEvery40) {
  StartLive(5);
  for (int tick = 1; tick <= 639 * 5; ++tick) {
    chart.AdvanceLive(kModel2);
    EXPECT_EQ(chart.Sweep().ColumnStart, tick % 5);
    EXPECT_EQ(chart.Sweep().SweepX, tick / 5);
  }
  // Column c was last erased by the marks of column c - 1, at tick 5 (c - 1): grey where
  // that is a multiple of 200. Column 0 is the border.
  std::vector<int> grey{0};
  for (int x = 41; x < 640; x += 40) grey.push_back(x);
  EXPECT_EQ(ColumnsIn(10, kGray), grey);
  EXPECT_TRUE(ColumnsIn(10, kScrollBar).empty());
  EXPECT_EQ(ColumnsIn(10, kWhite).size(), 640u - grey.size());
}

// Level marks.

TEST_F(StripChartTest, LevelMarksStandAtEveryWholeGAndEverySubGridStep) {
  struct Case {
    LevelScale scale;
    std::vector<int> whole_g;
    std::vector<int> sub_grid;
  };
  std::vector<int> every_ten;
  for (int y = 10; y <= 290; y += 10) {
    if (y != 50 && y != 150 && y != 250) every_ten.push_back(y);
  }
  const Case cases[] = {
      {{50, 0}, {50, 100, 200, 250}, {}},
      {{10, 100}, every_ten, {50, 250}},
      {{2, 20}, {}, {10, 30, 50, 70, 90, 110, 130, 170, 190, 210, 230, 250, 270, 290}},
      {{6, 0}, {}, {}},
      {{5, 0}, {}, {}},
      {{50, -100}, {100, 200}, {50, 250}},  // a spacing given negative marks the same rows
  };
  for (const Case& c : cases) {
    Canvas fresh(kChartWidth, kChartHeight);
    StripChart on_fresh(fresh);
    on_fresh.SetUp(kChartWidth, kChartHeight, kHome);
    on_fresh.AdvanceLive(c.scale);  // column 1; its column marks are further ahead
    std::vector<int> whole_g;
    std::vector<int> sub_grid;
    for (int y = 0; y < kChartHeight; ++y) {
      if (fresh.Pixel(1, y) == kScrollBar) whole_g.push_back(y);
      if (fresh.Pixel(1, y) == kGray && y != 0 && y != 299) sub_grid.push_back(y);
    }
    if (c.scale.CountsPerG == 6) {
      EXPECT_EQ(whole_g,
                (std::vector<int>{6,   12,  18,  24,  30,  36,  42,  48,  54,  60,  66,  72,
                                  78,  84,  90,  96,  102, 108, 114, 120, 126, 132, 138, 144,
                                  156, 162, 168, 174, 180, 186, 192, 198, 204, 210, 216, 222,
                                  228, 234, 240, 246, 252, 258, 264, 270, 276, 282, 288, 294}));
    } else {
      EXPECT_EQ(whole_g, c.whole_g) << c.scale.CountsPerG << " " << c.scale.SubGridCounts;
    }
    EXPECT_EQ(sub_grid, c.sub_grid) << c.scale.CountsPerG << " " << c.scale.SubGridCounts;
  }
}

// Traces and the status picture.

TEST_F(StripChartTest, TracesRunFromThePreviousSampleToThisOneInTheirColours) {
  StartLive(2);
  LiveFrame({40, 0, -40});  // column 1
  LiveFrame({40, 0, -40});  // column 2: level lines from column 1
  EXPECT_EQ(canvas.Pixel(1, 110), kFuchsia);
  EXPECT_EQ(canvas.Pixel(1, 150), kBlue);
  EXPECT_EQ(canvas.Pixel(1, 190), kGreen);
  // The end point is left for the next line.
  EXPECT_NE(canvas.Pixel(2, 110), kFuchsia);
  EXPECT_NE(canvas.Pixel(2, 190), kGreen);
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{110, 150, 190, 150}));
}

TEST_F(StripChartTest, SamplesInOneColumnDrawTheRangeTheyCover) {
  StartLive(4);  // four samples a column
  LiveFrame({0, 0, 0});
  LiveFrame({0, 0, 0});
  LiveFrame({0, 0, 0});
  LiveFrame({0, 0, 0});  // column 1 begins
  LiveFrame({0, 0, 30});
  LiveFrame({0, 0, -20});
  EXPECT_EQ(chart.Sweep().SweepX, 1);
  EXPECT_EQ(RowsIn(1, kGreen), Span(120, 169));
}

TEST_F(StripChartTest, StatusPictureMovesAQuarterOfTheStepOfXAndY) {
  struct Case {
    int from;
    int to;
    int shift;
  };
  const Case cases[] = {
      {30, 10, -5},  // y 120 to 140
      {0, -7, -1},   // -7 / 4 is cut toward zero
      {0, 7, 1},    {0, 3, 0}, {-100, 100, 50}, {20, 20, 0},
  };
  for (const Case& c : cases) {
    StartLive(2);
    LiveFrame({c.from, c.from, 0});
    LiveFrame({c.to, 0, 0});
    EXPECT_EQ(chart.StatusPicture().x, kHomeLeft + c.shift) << c.from << " to " << c.to;
    LiveFrame({0, c.from, 90});
    LiveFrame({0, c.to, -90});  // Z does not move it
    EXPECT_EQ(chart.StatusPicture().y, kHomeTop + c.shift) << c.from << " to " << c.to;
    EXPECT_EQ(chart.StatusPicture().x, kHomeLeft);
  }
  chart.HomeStatusPicture();
  EXPECT_EQ(chart.StatusPicture().y, kHomeTop);
}

// The demonstration.

TEST_F(StripChartTest, DemonstrationSweepsOneSineBurstPerAxis) {
  RawSample sample{};
  std::vector<RawSample> sweep(1);
  for (int tick = 1; tick <= 639; ++tick) {
    chart.AdvanceDemo(kModel2);
    sample = chart.DemoSample(sample);
    sweep.push_back(sample);
  }
  EXPECT_EQ(sweep[300][kAxisX], 0);
  EXPECT_EQ(sweep[301][kAxisX], 3);
  for (int tick = 400; tick <= 639; ++tick) ASSERT_EQ(sweep[tick][kAxisX], 0) << tick;
  struct Burst {
    Axis axis;
    int first;
    int last;
  };
  for (const Burst& b :
       {Burst{kAxisX, 301, 400}, Burst{kAxisY, 268, 367}, Burst{kAxisZ, 235, 334}}) {
    int max = 0;
    int min = 0;
    for (int tick = 1; tick <= 639; ++tick) {
      const int v = sweep[tick][b.axis];  // NOLINT(bugprone-signed-char-misuse): signed counts
      if (tick < b.first || tick > b.last) {
        ASSERT_EQ(v, 0) << b.axis << " " << tick;
      }
      max = std::max(max, v);
      min = std::min(min, v);
    }
    EXPECT_EQ(max, 49) << b.axis;
    EXPECT_EQ(min, -49) << b.axis;
  }
  EXPECT_EQ(sweep[325][kAxisX], 49);
  EXPECT_EQ(sweep[375][kAxisX], -49);
}

TEST_F(StripChartTest, DemonstrationAxesKeepTheirValuesOutsideTheirBursts) {
  chart.AdvanceDemo(kModel2);
  EXPECT_EQ(chart.DemoSample({5, -6, 7}), (RawSample{5, -6, 7}));
  for (int tick = 2; tick <= 400; ++tick) chart.AdvanceDemo(kModel2);
  EXPECT_EQ(chart.DemoSample({5, -6, 7}), (RawSample{0, -6, 7}));
}

TEST_F(StripChartTest, DemonstrationPhaseTurnsAtEachWrapAndStartsOverAfter200) {
  std::vector<int> phases;
  for (int sweep = 0; sweep < 23; ++sweep) {
    for (int tick = 0; tick < 640; ++tick) {
      chart.AdvanceDemo(kNoMarks);
      ASSERT_LE(chart.Sweep().DemoPhase, 200);
    }
    EXPECT_EQ(chart.Sweep().SweepTick, 0);
    EXPECT_TRUE(chart.PublishDue());
    phases.push_back(chart.Sweep().DemoPhase);
  }
  std::vector<int> expected;
  for (int p = 10; p <= 200; p += 10) expected.push_back(p);
  expected.insert(expected.end(), {0, 10, 20});
  EXPECT_EQ(phases, expected);
}

TEST_F(StripChartTest, APhaseMovesTheBurstsEarlier) {
  // At phase 10 the X burst spans ticks 291 to 390.
  for (int i = 0; i < 640; ++i) chart.AdvanceDemo(kNoMarks);
  ASSERT_EQ(chart.Sweep().DemoPhase, 10);
  RawSample sample{};
  std::vector<int> nonzero;
  for (int tick = 1; tick <= 639; ++tick) {
    chart.AdvanceDemo(kNoMarks);
    sample = chart.DemoSample(RawSample{});
    if (sample[kAxisX] != 0) nonzero.push_back(tick);
  }
  ASSERT_FALSE(nonzero.empty());
  EXPECT_GE(nonzero.front(), 291);
  EXPECT_LE(nonzero.back(), 390);
}

TEST_F(StripChartTest, DemonstrationMarksACursorTwoColumnsAheadAndErasesOne) {
  Blacken();
  chart.AdvanceDemo(kNoMarks);  // tick 1, column 1
  EXPECT_EQ(RowsIn(3, kAqua), Span(1, 298));
  std::vector<int> erased = Span(1, 298);
  erased.erase(erased.begin() + 149);
  EXPECT_EQ(RowsIn(2, kWhite), erased);
  EXPECT_EQ(canvas.Pixel(2, 150), kGray);
  EXPECT_EQ(RowsIn(1, kBlack), Span(0, 299));
  EXPECT_EQ(RowsIn(4, kBlack), Span(0, 299));
}

TEST_F(StripChartTest, TheFirstDemonstrationSweepStartsFromTheTopRow) {
  chart.AdvanceDemo(kModel2);
  const RawSample sample = chart.DemoSample(RawSample{});
  chart.DrawTraces({sample[0], sample[1], sample[2]});
  // From (0, 0) to (1, 150); Z is drawn last.
  EXPECT_EQ(RowsIn(0, kGreen), Span(0, 74));
  EXPECT_EQ(RowsIn(1, kGreen), Span(75, 149));
  EXPECT_EQ(chart.StatusPicture().x, kHomeLeft - 37);  // -150 / 4
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{150, 150, 150, 0}));
}

// The download.

class DownloadTest : public StripChartTest {
 protected:
  void Record(std::int32_t record_count, std::int32_t value) {
    chart.AdvanceDownload(record_count, kNoMarks);
    chart.DrawTraces({value, value, value}, value);
  }
};

TEST_F(DownloadTest, ADownloadSpreadsOnceAcrossTheChart) {
  chart.ResetForDownload();
  for (int i = 0; i < 320; ++i) {
    Record(320, 0);
    ASSERT_EQ(chart.Sweep().SweepX, 2 * i);
    ASSERT_EQ(chart.Sweep().SweepTick, i + 1);
    if (i > 0) {
      ASSERT_EQ(chart.Sweep().SweepPrevX, 2 * i - 2);
    }
  }
  // The fourth value's red line runs on the zero line, drawn over the other three.
  EXPECT_EQ(ColumnsIn(150, kRed), Span(0, 637));
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{150, 150, 150, 150}));
}

TEST_F(DownloadTest, EachNewColumnIsErasedWithItsNeighbourAndItsCentreDot) {
  Blacken();
  chart.ResetForDownload();
  for (int i = 0; i < 320; ++i) chart.AdvanceDownload(320, kNoMarks);
  // Record i, tick i + 1, erases columns 2i and 2i + 1; tick 200 is record 199's.
  EXPECT_EQ(RowsIn(398, kGray), Span(1, 298));
  EXPECT_EQ(RowsIn(399, kGray), Span(1, 298));
  EXPECT_EQ(RowsIn(38, kScrollBar).size(), 297u);  // tick 20, around its centre dot
  EXPECT_EQ(canvas.Pixel(38, 150), kGray);
  EXPECT_EQ(ColumnsIn(10, kBlack), std::vector<int>{});
  std::vector<int> white;
  for (int x = 0; x < 640; ++x) {
    const int tick = x / 2 + 1;
    if (tick % 20 != 0) white.push_back(x);
  }
  EXPECT_EQ(ColumnsIn(10, kWhite), white);
}

TEST_F(DownloadTest, ADownloadAfterASlowTimeScaleStillErasesAndMarksItsColumns) {
  // A live run at time scale 5 stops in the middle of a column.
  StartLive(5);
  for (int i = 0; i < 3; ++i) chart.AdvanceLive(kModel2);
  ASSERT_NE(chart.Sweep().ColumnStart, 0);
  Blacken();
  chart.ResetForDownload();
  for (int i = 0; i < 300; ++i) chart.AdvanceDownload(320, kNoMarks);
  EXPECT_EQ(RowsIn(398, kGray), Span(1, 298));
  for (int x = 0; x < 600; ++x) ASSERT_NE(canvas.Pixel(x, 10), kBlack) << x;
  EXPECT_EQ(canvas.Pixel(600, 10), kBlack);
}

TEST_F(DownloadTest, RecordsSharingAColumnKeepAllTheirStrokes) {
  // 1920 records: three a column, at 0, 40 and 20 counts.
  chart.ResetForDownload();
  const std::int32_t values[] = {0, 40, 20};
  for (int i = 0; i < 300; ++i) Record(1920, values[i % 3]);
  ASSERT_EQ(chart.Sweep().SweepX, 99);
  // Column 50: in from 130 to 150, up to 110 and back to 130.
  EXPECT_EQ(RowsIn(50, kRed), Span(110, 150));
}

TEST_F(DownloadTest, AColumnOfSeveralRecordsGetsTheGridLineOfAnyOfItsTicks) {
  // Two records a column: tick 200 falls on column 99's second record, tick 20 on column 9's.
  Blacken();
  chart.ResetForDownload();
  for (int i = 0; i < 300; ++i) chart.AdvanceDownload(1280, kNoMarks);
  EXPECT_EQ(RowsIn(99, kGray), Span(1, 298));
  EXPECT_EQ(RowsIn(9, kScrollBar).size(), 297u);
  EXPECT_EQ(canvas.Pixel(100, 10), kWhite);
  EXPECT_EQ(canvas.Pixel(10, 10), kWhite);
}

TEST_F(DownloadTest, FewRecordsWipeTheColumnsBetweenThemAndTheirEndWipesTheRest) {
  // 10 of 100 records, at columns 0, 6, 12, 19, ... 57: each erases its column and the next.
  Blacken();
  chart.ResetForDownload();
  for (int i = 0; i < 10; ++i) chart.AdvanceDownload(100, kNoMarks);
  ASSERT_EQ(chart.Sweep().SweepX, 57);
  for (int x = 0; x <= 58; ++x) ASSERT_EQ(RowsIn(x, kBlack), (std::vector<int>{0, 299})) << x;
  EXPECT_EQ(canvas.Pixel(59, 10), kBlack);
  chart.EndDownload();
  for (int x = 59; x < 640; ++x) ASSERT_EQ(RowsIn(x, kWhite), Span(1, 298)) << x;
  EXPECT_EQ(canvas.Pixel(57, 10), kWhite);  // the erase line keeps its own pen
}

TEST_F(DownloadTest, TheEndOfADownloadWithoutRecordsWipesTheWholeChart) {
  StartLive(2);
  for (int i = 0; i < 30; ++i) chart.AdvanceLive(kModel2);
  Blacken();
  chart.ResetForDownload();
  chart.EndDownload();
  for (int x = 0; x < 640; ++x) ASSERT_EQ(RowsIn(x, kWhite), Span(1, 298)) << x;
}

TEST_F(DownloadTest, WithoutARecordCountEachRecordTakesOneColumn) {
  for (const std::int32_t count : {0, -5}) {
    chart.ResetForDownload();
    for (int i = 0; i < 700; ++i) {
      chart.AdvanceDownload(count, kNoMarks);
      ASSERT_EQ(chart.Sweep().SweepX, i) << count;
    }
  }
}

TEST_F(DownloadTest, TheColumnOfARecordFarIntoALargeDownloadDoesNotOverflow) {
  // 3,400,000 x 640 lies beyond 32 bits.
  chart.ResetForDownload();
  for (int i = 0; i <= 3400000; ++i) chart.AdvanceDownload(4000000, kNoMarks);
  EXPECT_EQ(chart.Sweep().SweepX, 544);
}

TEST_F(DownloadTest, TheFirstRecordErasesColumnZeroEvenWhereTheSweepStood) {
  ASSERT_EQ(chart.Sweep().SweepX, 0);
  Blacken();
  chart.ResetForDownload();
  chart.AdvanceDownload(320, kNoMarks);
  EXPECT_EQ(RowsIn(1, kWhite), Span(1, 298));
}

TEST_F(DownloadTest, ANewDownloadStartsAtColumnZeroWithoutATraceAndErasesIt) {
  chart.ResetForDownload();
  for (int i = 0; i < 10; ++i) Record(320, 20);
  chart.ResetForDownload();
  EXPECT_EQ(chart.Sweep().SweepX, 18);
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{150, 150, 150, 150}));
  Blacken();
  chart.AdvanceDownload(320, kNoMarks);
  EXPECT_EQ(chart.Sweep().SweepX, 0);
  EXPECT_EQ(chart.Sweep().SweepPrevX, 18);
  EXPECT_EQ(RowsIn(1, kWhite), Span(1, 298));
  const std::vector<std::uint32_t> before = Pixels();
  chart.DrawTraces({50, 50, 50}, 50);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{150, 150, 150, 150}));
}

// The replay.

TEST_F(StripChartTest, ReplayGridWipesTheChartWithAGridEvery100Columns) {
  Blacken();
  chart.DrawReplayGrid(kModel2);
  for (int x = 1; x < 640; ++x) {
    const int c = x - 1;  // the pass's column whose stroke this is
    const Color grid = c % 200 == 0 ? kGray : c % 100 == 0 ? kScrollBar : kWhite;
    for (int y = 1; y <= 298; ++y) {
      Color expected = grid;
      if (y == 150) expected = kGray;
      if (y == 50 || y == 100 || y == 200 || y == 250) expected = kScrollBar;
      ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
    }
    ASSERT_EQ(canvas.Pixel(x, 0), kBlack);
    ASSERT_EQ(canvas.Pixel(x, 299), kBlack);
  }
  EXPECT_EQ(RowsIn(0, kBlack).size(), 295u);  // column 0 gets only its dot and marks
  const SweepState& s = chart.Sweep();
  EXPECT_EQ(s.SweepPrevX, 99);
  EXPECT_EQ(s.SweepX, 100);
  EXPECT_EQ(s.LastTraceY, (std::array<std::int32_t, 4>{150, 150, 150, 150}));
}

TEST_F(StripChartTest, AReplayOf3000LinesReachesColumn699PastTheVisibleEdge) {
  chart.DrawReplayGrid(kModel2);
  canvas.TakeDirty();
  for (int line = 1; line < 3000; ++line) {
    chart.AdvanceReplay(line);
    chart.DrawTraces({25, 25, 25});
  }
  EXPECT_EQ(chart.Sweep().SweepX, 699);
  EXPECT_EQ(chart.Sweep().SweepPrevX, 699);
  // Up column 100 from the zero line to row 125, then along row 125 out of the picture.
  EXPECT_EQ(ColumnsIn(125, kGreen), Span(100, 639));
  EXPECT_EQ(canvas.TakeDirty().right, 640);
}

TEST_F(StripChartTest, TracesFarOffTheChartAreClippedAndSaturate) {
  chart.DrawReplayGrid(kModel2);
  chart.AdvanceReplay(5);  // from column 100 to 101
  chart.DrawTraces({-2147483647 - 1, 2147483647, 0});
  EXPECT_EQ(chart.Sweep().LastTraceY[kAxisX], 2147483647);  // 150 + 2^31 saturates
  EXPECT_EQ(chart.Sweep().LastTraceY[kAxisY], 150 - 2147483647);
  EXPECT_EQ(chart.StatusPicture().x, kHomeLeft + (150 - 2147483647) / 4);
  EXPECT_EQ(chart.StatusPicture().y, kHomeTop + 2147483647 / 4);
  // Both lines turn to column 101 half way, far outside: column 100 is all there is to see.
  EXPECT_EQ(RowsIn(100, kFuchsia), Span(151, 299));
  EXPECT_EQ(RowsIn(100, kBlue), Span(0, 149));
  EXPECT_EQ(RowsIn(101, kFuchsia), std::vector<int>{});
}

}  // namespace
}  // namespace varo
