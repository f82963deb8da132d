// Live mode end to end: the frames varo-sim sent, as the window shows them in
// its statistics texts and on its chart, through a change of time scale, a
// port that goes away and a second start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

// At time scale 2 every frame moves the sweep one column; the 640th wraps it
// back to column 0.
constexpr std::size_t kSweepFrames = 640;
// The statistics texts are published every 200 frames, and at the wrap.
constexpr std::size_t kPublishFrames = 200;
// At time scale 2 the red cursor stands three columns ahead of the newest sample.
constexpr int kCursorAhead = 3;
// Image3's place in the window, which it jiggles around with X and Y.
const QPoint kStatusPicHome{32, 112};

using Texts = std::array<std::string, kAxisCount>;

// What the statistics texts show after the frame `last` (counted from 1) of a
// live run, published there: the extremes of every frame since the start, the
// average of the frames since the publication at `previous`.
Texts LiveTexts(const std::vector<RawSample>& frames, std::size_t previous, std::size_t last) {
  return ExpectedStatsTexts(frames, last, previous, last);
}

int RowOf(std::int32_t counts) { return 150 - counts; }

class LiveEndToEndTest : public EndToEndTest {
 protected:
  // Connects to the simulator running and starts live mode as a user does.
  void StartLive() {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitForPortClosed());
    Click("Button1");
    ASSERT_EQ(Form().link.LinkState(), LiveStream);
    EXPECT_FALSE(Shown("Button1"));
    EXPECT_TRUE(Shown("Button2"));
    EXPECT_TRUE(Shown("TrackBar1"));
  }

  // Waits until the simulator has logged `count` frames and stalls there.
  static std::vector<RawSample> FramesUpToStall(const std::string& log, std::size_t count) {
    std::vector<RawSample> frames;
    WaitUntil([&] {
      frames = ReadLoggedFrames(log);
      return frames.size() >= count;
    });
    EXPECT_EQ(frames.size(), count);
    return frames;
  }

  // Stops live mode with "Stop" and waits for the report that answers it.
  void StopLive() {
    Click("Button2");
    EXPECT_TRUE(Shown("Button1"));
    EXPECT_FALSE(Shown("Button2"));
    EXPECT_FALSE(Shown("TrackBar1"));
    EXPECT_EQ(PositionOf("Image3"), kStatusPicHome);
    ASSERT_TRUE(WaitForReport());
    const std::string memo = TextOf("Memo1");
    EXPECT_EQ(memo.rfind("@C=", 0), 0u) << memo;
    EXPECT_EQ(TextOf("Label2"), "MODEL=02 1G=50");
  }
};

TEST_F(LiveEndToEndTest, TheTextsAndTracesShowTheFramesSent) {
  const std::string log = FilesDir() + "/frames.log";
  // The stream pauses after the frame that wraps the first sweep, so the window
  // can be held against exactly the frames sent.
  StartSim({"--sampling", "C", "--stall", std::to_string(kSweepFrames) + ":" + kLongStallMs,
            "--log-frames", log});
  StartProgram();
  StartLive();
  const std::vector<RawSample> frames = FramesUpToStall(log, kSweepFrames);
  ASSERT_EQ(frames.size(), kSweepFrames);

  // Published at frames 200, 400 and 600, and at the wrap after 40 more.
  const Texts expected = LiveTexts(frames, 3 * kPublishFrames, kSweepFrames);
  // The frames must let the wrap's publication be told from the one before it.
  ASSERT_NE(expected, LiveTexts(frames, 2 * kPublishFrames, 3 * kPublishFrames));
  WaitUntil([&] { return StatsShown() == expected; });
  ASSERT_EQ(StatsShown(), expected);

  // The wrap left the cursor three columns ahead of column 0, after erasing
  // columns 1 and 2; frame i of the sweep before stands at column i.
  const QImage chart = ChartShown();
  EXPECT_EQ(CursorColumns(chart), std::vector<int>{kCursorAhead});
  const std::vector<int> traced = TraceColumns(chart);
  EXPECT_EQ(std::count_if(traced.begin(), traced.end(), [](int c) { return c >= 1 && c <= 3; }), 0);
  std::vector<TracePoint> points{{0, {0, 0, 0}}};
  for (std::size_t i = 0; i + 1 < kSweepFrames; ++i) {
    points.push_back({static_cast<int>(i) + 1, {frames[i][0], frames[i][1], frames[i][2]}});
  }
  const TraceCheck traces = CheckTraces(chart, points, kCursorAhead + 1);
  EXPECT_TRUE(traces.mismatches.empty())
      << traces.mismatches.size() << " pixels, first " << traces.mismatches.front();
  // Z lies apart from X and Y, so nearly every column has pixels only one
  // trace can have drawn.
  EXPECT_GT(traces.checked, static_cast<int>(kSweepFrames));
  // Image3 is offset by a quarter of the last drawn step of X and of Y.
  const auto shift = [&](std::size_t axis) {
    return (RowOf(frames[kSweepFrames - 3][axis]) - RowOf(frames[kSweepFrames - 2][axis])) / 4;
  };
  EXPECT_EQ(PositionOf("Image3"), kStatusPicHome + QPoint(shift(kAxisX), shift(kAxisY)));

  StopLive();
  // The frames still on the line behind Stop are not counted.
  EXPECT_EQ(StatsShown(), expected);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LiveEndToEndTest, MovingTheTimeScaleMidStreamSlowsTheSweep) {
  const std::string log = FilesDir() + "/frames.log";
  // The stream pauses after 600 frames, inside the first sweep, until Stop;
  // at 5 ms they take 3 s.
  constexpr int kFrames = 600;
  StartSim({"--stall", std::to_string(kFrames) + ":" + kLongStallMs, "--log-frames", log});
  StartProgram();
  StartLive();

  // Inside the first sweep, where the cursor's column tells the frames taken,
  // and before the pause.
  int before = -1;
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<int> cursor = CursorColumns(ChartShown());
    if (cursor.size() != 1 || cursor[0] < 200 || cursor[0] >= kFrames + kCursorAhead) return false;
    before = cursor[0];
    return true;
  }));
  // Two steps to the right: time scale 4, four frames a column.
  QWidget* bar = Window().WidgetFor("TrackBar1");
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(TextOf("Edit4"), "4");
  // The keys were taken at once: no frame came in between.
  ASSERT_EQ(CursorColumns(ChartShown()), std::vector<int>{before});

  // The sweep goes on from the frames taken at a quarter of the columns: the
  // last of the 600 frames brings the cursor to column 150 + 3, left of the
  // cursor the keys stopped at, which stays.
  constexpr int kCursorAtPause = kFrames / 4 + kCursorAhead;
  const auto at_pause = [&] {
    const std::vector<int> cursor = CursorColumns(ChartShown());
    return std::find(cursor.begin(), cursor.end(), kCursorAtPause) != cursor.end();
  };
  ASSERT_TRUE(WaitUntil(at_pause))
      << "the cursor did not come to column " << kCursorAtPause << " at the new time scale";
  EXPECT_EQ(CursorColumns(ChartShown()), (std::vector<int>{kCursorAtPause, before}));
  // Each frame sent moved the sweep once, before the keys and after them.
  EXPECT_EQ(ReadLoggedFrames(log).size(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(Form().link.LinkState(), LiveStream);

  StopLive();
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LiveEndToEndTest, AfterThePortWentAwayLiveModeStartsAgainOnTheNextInstrument) {
  StartSim({"--sampling", "C", "--vanish-after", "300"});
  StartProgram();
  StartLive();
  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  const std::optional<int> status = Sim().WaitForExit(kEventWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  DrainEvents();
  // Live mode has ended without Stop: the start control is back.
  EXPECT_TRUE(Shown("Button1"));
  EXPECT_FALSE(Shown("Button2"));
  EXPECT_FALSE(Shown("TrackBar1"));
  EXPECT_EQ(PositionOf("Image3"), kStatusPicHome);
  EXPECT_NE(Form().link.LinkState(), LiveStream);
  Tick();
  EXPECT_TRUE(Shown("Image2"));

  // The instrument comes back on another terminal; the next tick finds it.
  const std::string log = FilesDir() + "/frames.log";
  StartSim({"--stall", std::to_string(kPublishFrames) + ":" + kLongStallMs, "--log-frames", log});
  StartLive();
  const std::vector<RawSample> frames = FramesUpToStall(log, kPublishFrames);
  ASSERT_EQ(frames.size(), kPublishFrames);
  const Texts expected = LiveTexts(frames, 0, kPublishFrames);
  WaitUntil([&] { return StatsShown() == expected; });
  EXPECT_EQ(StatsShown(), expected);
  StopLive();

  // The loss was told once, and nothing else went wrong.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("went away"), std::string::npos) << Errors()[0];
}

}  // namespace
}  // namespace varo::testing
