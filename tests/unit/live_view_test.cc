// The live view as the window sequences it: frames through the chart, the
// statistics texts, the gain, the time scale, and the demonstration before the
// first report.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::FormFixture;

// Frames of the given raw values, as the instrument writes them.
std::string FramesOf(int n, int x, int y, int z) {
  char frame[16];
  std::snprintf(frame, sizeof frame, "G%02X%02X%02X5", x & 0xFF, y & 0xFF, z & 0xFF);
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += frame;
  return bytes;
}

struct LiveFixture : FormFixture {
  LiveFixture() {
    form.Button1Click();  // no file chosen: the dialog is cancelled
    port.TakeSent();
  }
  std::string StatsText(int axis) const {
    const Label* labels[] = {&form.Label14, &form.Label15, &form.Label16};
    return labels[axis]->Caption();
  }
};

TEST(LiveViewTest, TheTextsArePublishedEvery200FramesWithTheExtremesOfTheSamplesSinceTheReset) {
  LiveFixture f;
  f.port.Arrive(FramesOf(199, 25, -10, 50));
  EXPECT_EQ(f.StatsText(kAxisX), "max=xx.xx min=xx.xx avr==xx.xx");
  f.port.Arrive(FramesOf(1, 25, -10, 50));
  // A signal that stays on one side of zero shows its own extremes.
  EXPECT_EQ(f.StatsText(kAxisX), "max=0.50 min=0.50 avr=0.50");
  EXPECT_EQ(f.StatsText(kAxisY), "max=-0.20 min=-0.20 avr=-0.20");
  EXPECT_EQ(f.StatsText(kAxisZ), "max=1.00 min=1.00 avr=1.00");
  // The extremes run on; the average is that of the frames since.
  f.port.Arrive(FramesOf(100, 10, -10, 50) + FramesOf(100, 40, -10, 50));
  EXPECT_EQ(f.StatsText(kAxisX), "max=0.80 min=0.20 avr=0.50");
  // A click on the axis caption forgets that axis's extremes only.
  f.form.Label11Click();
  f.port.Arrive(FramesOf(200, 30, -20, 50));
  EXPECT_EQ(f.StatsText(kAxisX), "max=0.60 min=0.60 avr=0.60");
  EXPECT_EQ(f.StatsText(kAxisY), "max=-0.20 min=-0.40 avr=-0.40");
  // The panel forgets those of all three, and the wrap after column 639
  // publishes the 40 frames since tick 600.
  f.form.Panel3Click();
  f.port.Arrive(FramesOf(40, 5, 5, 5));
  EXPECT_EQ(f.form.chart.Sweep().SweepTick, 0);
  EXPECT_EQ(f.StatsText(kAxisX), "max=0.10 min=0.10 avr=0.10");
  EXPECT_EQ(f.StatsText(kAxisZ), "max=0.10 min=0.10 avr=0.10");
}

TEST(LiveViewTest, TheGainScalesWhatIsDrawnWhileTheStatisticsCountTheRawValue) {
  LiveFixture f;
  for (int i = 0; i < 3; ++i) f.form.Button8Click();
  ASSERT_EQ(f.form.gain.Exaggeration, 8);
  f.port.Arrive(FramesOf(200, -128, 1, 0));
  EXPECT_EQ(f.form.chart.Sweep().LastTraceY[kAxisX], 150 + 8 * 128);
  EXPECT_EQ(f.form.chart.Sweep().LastTraceY[kAxisY], 150 - 8);
  EXPECT_EQ(f.StatsText(kAxisX), "max=-2.56 min=-2.56 avr=-2.56");
  f.form.Button8Click();
  EXPECT_EQ(f.form.gain.Exaggeration, 1);
}

TEST(LiveViewTest, TheStatusPictureFollowsTheStepsOfXAndY) {
  LiveFixture f;
  const Point home = f.form.chart.Sweep().StatusPicHome;
  f.port.Arrive(FramesOf(2, 30, 0, 0));
  f.port.Arrive(FramesOf(1, 10, 7, 0));
  EXPECT_EQ(f.form.Image3.Left(), home.x - 5);
  EXPECT_EQ(f.form.Image3.Top(), home.y + 1);
  f.form.Button2Click();
  EXPECT_EQ(f.form.Image3.Left(), home.x);
  EXPECT_EQ(f.form.Image3.Top(), home.y);
}

TEST(LiveViewTest, TheTimeScaleIsShownInLiveModeAndMovesTheSweepOn) {
  FormFixture f;
  // Left at a slow scale by an earlier run.
  f.form.TrackBar1.SetPosition(7);
  f.form.TrackBar1Change();
  EXPECT_EQ(f.form.Edit4.Text(), "20");
  f.form.Button1Click();
  EXPECT_TRUE(f.form.TrackBar1.Visible());
  EXPECT_EQ(f.form.TrackBar1.Position(), 2);
  EXPECT_EQ(f.form.Edit4.Text(), "1");
  f.port.Arrive(FramesOf(100, 1, 1, 1));
  EXPECT_EQ(f.form.chart.Sweep().SweepX, 100);
  // Moved mid-stream: the sweep goes on from its tick at the new scale.
  f.form.TrackBar1.SetPosition(5);
  f.form.TrackBar1Change();
  EXPECT_EQ(f.form.Edit4.Text(), "5");
  f.port.Arrive(FramesOf(5, 1, 1, 1));
  EXPECT_EQ(f.form.chart.Sweep().SweepTick, 105);
  EXPECT_EQ(f.form.chart.Sweep().SweepX, 21);
  f.form.Button2Click();
  EXPECT_FALSE(f.form.TrackBar1.Visible());
}

TEST(LiveViewTest, CutFramesAreSkippedAtTheStartAndCompletedAcrossEvents) {
  LiveFixture f;
  // A cut frame ahead of 199 whole ones, and the start of one behind them:
  // the 200 slots of the block hold 199 frames, and the last slot's tick
  // still publishes them.
  f.port.Arrive("0A0B0C5" + FramesOf(199, 20, 20, 20) + "G");
  EXPECT_EQ(f.port.InBuffUsed(), 0);
  EXPECT_EQ(f.StatsText(kAxisX), "max=0.40 min=0.40 avr=0.40");
  // The next event begins with the digits of that "G": they complete its
  // frame, ahead of the whole one behind them.
  const int tick = f.form.chart.Sweep().SweepTick;
  f.port.Arrive("7F7F7F5" + FramesOf(1, 20, 20, 20).substr(0, 8) + "G");
  EXPECT_EQ(f.form.stats.Count, 2);
  EXPECT_EQ(f.form.stats.Max[kAxisX], 127);
  EXPECT_EQ(f.form.chart.Sweep().SweepTick, tick + 2);
  // A new live run does not join the "G" left at the end of the last one.
  f.form.Button2Click();
  f.form.Button1Click();
  f.port.Arrive("000000" + FramesOf(1, 20, 20, 20).substr(0, 8) + "55");
  EXPECT_EQ(f.form.stats.Count, 1);
  EXPECT_EQ(f.form.stats.Max[kAxisX], 20);
  // A frame cut after its first digit, with the next one behind it, is no
  // sample: the "G" of that one is no digit.
  f.port.Arrive("G0" + FramesOf(1, -1, 3, 49) + "zzzzzz");
  EXPECT_EQ(f.form.stats.Count, 2);
  EXPECT_EQ(f.form.stats.Min[kAxisX], -1);
  EXPECT_EQ(f.form.stats.Max[kAxisZ], 49);
}

TEST(LiveViewTest, TheDemonstrationSweepsUntilTheFirstReport) {
  FormFixture f;
  ASSERT_EQ(f.form.Timer2.Interval(), 5);
  f.Ticks(400);
  EXPECT_EQ(f.form.chart.Sweep().SweepTick, 400);
  // Each axis's burst reaches just under 1 G both ways.
  EXPECT_EQ(f.form.Label14.Caption().substr(0, 20), "max=0.98 min=-0.98 a");
  EXPECT_EQ(f.form.Label15.Caption().substr(0, 20), "max=0.98 min=-0.98 a");
  EXPECT_EQ(f.form.Label16.Caption().substr(0, 20), "max=0.98 min=-0.98 a");
  // A report turns Timer2 into the close countdown, and then off for good.
  f.form.ComboBox1.SetText("1min");
  f.form.ComboBox1Change();
  f.port.Arrive(testing::Report({"@T=02"}));
  f.Ticks(20);
  EXPECT_EQ(f.form.Timer2.Interval(), 0);
  EXPECT_EQ(f.form.chart.Sweep().SweepTick, 400);
}

}  // namespace
}  // namespace varo
