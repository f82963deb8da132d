#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/doubles/form_fixture.h"
#include "window/control_table.h"

namespace varo {
namespace {

using testing::FormWorld;

class FormStartupTest : public ::testing::Test {
 protected:
  void SetUp() override { world_.form.FormCreate(); }
  FormWorld world_;
  TForm1& form_ = world_.form;
};

TEST_F(FormStartupTest, StatusLineShowsTheRecorderTitleAndVersion) {
  EXPECT_EQ(form_.Label20.Caption(), std::string("VARO REAL_TIME Recorder ") + kVersionText);
  EXPECT_EQ(std::string(kVersionText).rfind("REV-2.00  ", 0), 0u);
  EXPECT_TRUE(form_.Label20.Visible());
}

TEST_F(FormStartupTest, ShowsThePlugOutPictureAndHidesTheOthers) {
  EXPECT_TRUE(form_.Image2.Visible());
  EXPECT_FALSE(form_.Image3.Visible());
  EXPECT_FALSE(form_.Image4.Visible());
  EXPECT_FALSE(form_.Button5.Visible());
  EXPECT_FALSE(form_.Label8.Visible());
  EXPECT_FALSE(form_.Label18.Visible());
  EXPECT_TRUE(form_.Button1.Visible());
  EXPECT_FALSE(form_.Button2.Visible());
}

TEST_F(FormStartupTest, FillsTheChoiceListsInTheirOrders) {
  const std::vector<std::string> logging = {"1min",  "2min",  "3min",  "4min",  "5min",
                                            "10min", "15min", "20min", "30min", "1sec",
                                            "5sec",  "10sec", "15sec", "20sec", "30sec"};
  const std::vector<std::string> sampling = {
      "1msec",          "2msec",       "5msec",  "1msec",  "2msec",
      "5msec",          "10mTRC",      "20mTRC", "10msec", "20msec",
      "Real(32Hz)",     "Trace(32Hz)", "16Hz",   "8Hz",    "0.16\xE7\xA7\x92",
      "0.5\xE7\xA7\x92"};
  const std::vector<std::string> intervals = {"10\xE7\xA7\x92", "1\xE5\x88\x86",
                                              "10\xE5\x88\x86", "30\xE5\x88\x86",
                                              "60\xE5\x88\x86", "120\xE5\x88\x86"};
  EXPECT_EQ(form_.ComboBox1.Items(), logging);
  EXPECT_EQ(form_.ComboBox2.Items(), sampling);
  EXPECT_EQ(form_.ComboBox3.Items(), intervals);
  EXPECT_TRUE(form_.ComboBox4.Items().empty());
  // Clearing a list empties its shown text too.
  for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}) {
    EXPECT_EQ(testing::ControlNamed<ComboBox>(form_, name)->Text(), "") << name;
  }
  EXPECT_TRUE(form_.ComboBox4.Visible());
}

TEST_F(FormStartupTest, SetsTheStartValues) {
  EXPECT_EQ(form_.link.Values().CountsPerG, 50);
  EXPECT_EQ(form_.link.Values().SubGridCounts, 0);
  EXPECT_EQ(form_.link.Values().SamplePeriodMs, 1);
  EXPECT_EQ(form_.link.Values().SamplesPerSecond, 1000);
  EXPECT_EQ(form_.chart.Sweep().SweepDivisor, 1);
  EXPECT_EQ(form_.chart.Sweep().SweepStep, 1);
  EXPECT_EQ(form_.chart.Sweep().SweepTick, 0);
  EXPECT_EQ(form_.chart.Sweep().ChartWidth, 640);
  EXPECT_EQ(form_.chart.Sweep().ChartHeight, 300);
  EXPECT_EQ(form_.chart.Sweep().StatusPicHome.x, 32);
  EXPECT_EQ(form_.chart.Sweep().StatusPicHome.y, 112);
  EXPECT_EQ(form_.StartHeight, 353);
  EXPECT_EQ(form_.ExpandClicks, 0);
  EXPECT_EQ(form_.gain.Exaggeration, 1);
  EXPECT_EQ(form_.recorder.SaveIntervalSec, 60);
  EXPECT_EQ(form_.link.LinkState(), Idle);
  EXPECT_EQ(form_.ports.SelectedPort, 0);
  EXPECT_FALSE(form_.ports.FirstScanDone);
  EXPECT_EQ(form_.Timer1.Interval(), 2000);
  EXPECT_EQ(form_.Timer2.Interval(), 5);
  EXPECT_FALSE(world_.port.IsOpen());
}

TEST_F(FormStartupTest, GivesTheChartItsGreyOutline) {
  const Canvas& chart = form_.ChartCanvas;
  EXPECT_EQ(chart.Pixel(0, 0), kGray);
  EXPECT_EQ(chart.Pixel(639, 299), kGray);
  EXPECT_EQ(chart.Pixel(320, 150), kWhite);
}

TEST_F(FormStartupTest, EveryControlStartsWithItsLaidOutBounds) {
  std::set<const Control*> controls;
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& layout = kControlTable[i];
    const Control& control = layout.member(form_);
    EXPECT_TRUE(controls.insert(&control).second) << layout.name << " is another row's control";
    EXPECT_EQ(control.Left(), layout.left) << layout.name;
    EXPECT_EQ(control.Top(), layout.top) << layout.name;
    EXPECT_EQ(control.Width(), layout.width) << layout.name;
    EXPECT_EQ(control.Height(), layout.height) << layout.name;
  }
}

TEST_F(FormStartupTest, ClosingClosesThePortAndSendsNothing) {
  world_.port.SetOpen(true);
  form_.Button4Click();
  EXPECT_TRUE(form_.Form.CloseRequested());
  form_.FormClose();
  EXPECT_FALSE(world_.port.IsOpen());
  EXPECT_EQ(world_.port.Sent(), "");
}

}  // namespace
}  // namespace varo
