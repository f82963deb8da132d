// The program and varo-sim over a real pseudo-terminal: the report, the live
// stream and a port that goes away under it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

using LinkEndToEndTest = EndToEndTest;

struct ReportCase {
  const char* name;
  std::vector<std::string> sim_args;
  // What the settings area shows.
  const char* model;
  const char* release;  // with the space that stands for the line's carriage return
  const char* id;
  const char* max_count;
  const char* record_count;
  const char* logging;
  const char* sampling;
  const char* detect;
  const char* live_button;
};

const ReportCase kReportCases[] = {
    {"Defaults",
     {},
     "MODEL=02 1G=50",
     "RLS  =1.05 ",
     "My_Id=01",
     "MAXCNT=4000",
     "RECCNT=100",
     "LOGGNG=1min",
     "SMPLNG=5msec",
     "DETECT=0.50",
     "5msec"},
    {"OtherSettings",
     {"--model", "3", "--id", "7", "--sampling", "C", "--logging", "c", "--records", "42",
      "--max-records", "3000", "--detect", "30", "--release", "2.10"},
     "MODEL=03 1G=40",
     "RLS  =2.10 ",
     "My_Id=07",
     "MAXCNT=3000",
     "RECCNT=42",
     "LOGGNG=10sec",
     "SMPLNG=1msec",
     "DETECT=0.75",
     "1msec"},
    // The report arrives in pieces of 21, 41 and 61 bytes, as fast as the
    // terminal takes them.
    {"InChunks",
     {"--unpaced", "--chunks", "21,41,61", "--model", "50", "--id", "1234", "--sampling", "7",
      "--logging", "T", "--detect", "3"},
     "MODEL=50 1G=2",
     "RLS  =1.05 ",
     "My_Id=1234",
     "MAXCNT=4000",
     "RECCNT=100",
     "LOGGNG=20min",
     "SMPLNG=10msec",
     "DETECT=1.50",
     "10msec"},
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class ReportEndToEndTest : public EndToEndTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportEndToEndTest, TheReportShowsTheSimulatorsSettings) {
  const ReportCase& c = GetParam();
  StartSim(c.sim_args);
  StartProgram();
  ASSERT_TRUE(Connect());
  EXPECT_EQ(TextOf("Label2"), c.model);
  EXPECT_EQ(TextOf("Label3"), c.release);
  EXPECT_EQ(TextOf("Label4"), c.id);
  EXPECT_EQ(TextOf("Label5"), c.max_count);
  EXPECT_EQ(TextOf("Label6"), c.record_count);
  EXPECT_EQ(TextOf("Label7"), c.logging);
  EXPECT_EQ(TextOf("Label8"), c.sampling);
  EXPECT_EQ(TextOf("Label18"), c.detect);
  EXPECT_EQ(TextOf("Button1"), c.live_button);
  const std::string memo = TextOf("Memo1");
  EXPECT_EQ(memo.rfind("@C=", 0), 0u) << memo;
  EXPECT_EQ(memo.back(), '#');
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Settings, ReportEndToEndTest, ::testing::ValuesIn(kReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LinkEndToEndTest, LiveFramesFlowUntilStopBringsTheReportBack) {
  StartSim({});
  StartProgram();
  ASSERT_TRUE(Connect());
  // The port closes by itself after the report; the live start opens it again.
  ASSERT_TRUE(WaitUntil([this] { return !Port().IsOpen(); }));

  QTest::mouseClick(Window().WidgetFor("Button1"), Qt::LeftButton);
  EXPECT_EQ(Form().link.LinkState(), LiveStream);
  EXPECT_TRUE(Shown("Button2"));
  EXPECT_FALSE(Shown("Button1"));
  EXPECT_EQ(TextOf("Memo1"), "");
  // The frames sweep the red cursor across the chart, a column each.
  int seen = -1;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<int> cursor = CursorColumns(ChartShown());
      if (cursor.size() != 1 || cursor[0] <= seen) return false;
      seen = cursor[0];
      return true;
    })) << round;
    EXPECT_EQ(Form().link.LinkState(), LiveStream);
  }

  // Blanked, so that the texts after Stop can only come from its report.
  Form().Label2.SetCaption("");
  Form().Label8.SetCaption("");
  Window().SyncControls();
  QTest::mouseClick(Window().WidgetFor("Button2"), Qt::LeftButton);
  EXPECT_EQ(Form().link.LinkState(), ReportWait);
  ASSERT_TRUE(WaitForReport());
  // The frames still on the line come before the report and are passed over.
  const std::string memo = TextOf("Memo1");
  EXPECT_EQ(memo.rfind("@C=100 4000", 0), 0u) << memo;
  EXPECT_EQ(TextOf("Label2"), "MODEL=02 1G=50");
  EXPECT_EQ(TextOf("Label8"), "SMPLNG=5msec");
  EXPECT_TRUE(Shown("Button1"));
  EXPECT_FALSE(Shown("Button2"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(LinkEndToEndTest, APortVanishingMidStreamIsClosedAndReportedOnce) {
  StartSim({"--vanish-after", "60"});
  StartProgram();
  ASSERT_TRUE(Connect());
  QTest::mouseClick(Window().WidgetFor("Button1"), Qt::LeftButton);
  ASSERT_EQ(Form().link.LinkState(), LiveStream);

  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  const std::optional<int> status = Sim().WaitForExit(kEventWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_FALSE(Port().IsOpen());
  // The next discovery tick no longer finds the adapter.
  Tick();
  DrainEvents();
  EXPECT_TRUE(Shown("Image2"));
  EXPECT_FALSE(Shown("Image3"));
  ASSERT_EQ(Errors().size(), 1u);
  // Said plainly, the same way whatever the system's last error was.
  EXPECT_EQ(Errors()[0].rfind("The instrument's port COM129 (", 0), 0u) << Errors()[0];
  EXPECT_NE(Errors()[0].find(") went away: its adapter was unplugged or its connection dropped."),
            std::string::npos)
      << Errors()[0];
}

}  // namespace
}  // namespace varo::testing
