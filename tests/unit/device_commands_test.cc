#include "link/device_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/platform_error.h"
#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::FormFixture;

constexpr std::int32_t kUnchanged = -1;

struct Case {
  const char* name;
  std::function<void(FormFixture&)> arrange;
  std::function<void(TForm1&)> act;
  std::string sent;
  std::int32_t link_state;  // kUnchanged: still the arranged state
  bool opened;              // the command opened the port
};

void Choose(ComboBox& box, const std::string& text) { box.SetText(text); }

TEST(DeviceCommandsTest, ControlActionsSendTheirCommand) {
  const auto no_port = [](FormFixture& f) { f.form.ports.SelectedPort = -1; };
  const auto answer = [](const std::optional<std::string>& text) {
    return [text](FormFixture& f) { f.dialogs.AnswerQuery(text); };
  };
  // Each state is reached the way a user reaches it.
  const auto awaiting_report = [](FormFixture& f) {
    Choose(f.form.ComboBox1, "1min");
    f.form.ComboBox1Change();
  };
  const auto awaiting_header = [](FormFixture& f) { f.form.Label6Click(); };
  const auto receiving_records = [](FormFixture& f) {
    f.form.Label6Click();
    f.port.Arrive("\r\n");
  };
  const auto awaiting_clock = [](FormFixture& f) { f.form.Label19Click(); };
  const auto live = [](FormFixture& f) { f.form.Button1Click(); };
  const Case cases[] = {
      {"logging 1min", nullptr, [](TForm1& w) { Choose(w.ComboBox1, "1min"), w.ComboBox1Change(); },
       "jAp", ReportWait, true},
      {"logging 30min", nullptr,
       [](TForm1& w) { Choose(w.ComboBox1, "30min"), w.ComboBox1Change(); }, "j^p", ReportWait,
       true},
      {"logging 1sec", nullptr, [](TForm1& w) { Choose(w.ComboBox1, "1sec"), w.ComboBox1Change(); },
       "jap", ReportWait, true},
      {"logging typed text naming no interval", nullptr,
       [](TForm1& w) { Choose(w.ComboBox1, "7min"), w.ComboBox1Change(); }, "", kUnchanged, false},
      {"sampling Real(32Hz)", nullptr,
       [](TForm1& w) { Choose(w.ComboBox2, "Real(32Hz)"), w.ComboBox2Change(); }, "i5p", ReportWait,
       true},
      {"sampling 10mTRC", nullptr,
       [](TForm1& w) { Choose(w.ComboBox2, "10mTRC"), w.ComboBox2Change(); }, "i9p", ReportWait,
       true},
      {"sampling, the list's first item", nullptr,
       [](TForm1& w) { Choose(w.ComboBox2, w.ComboBox2.Items().front()), w.ComboBox2Change(); },
       "iCp", ReportWait, true},
      {"sampling 5msec sends the earlier of its codes", nullptr,
       [](TForm1& w) { Choose(w.ComboBox2, "5msec"), w.ComboBox2Change(); }, "iAp", ReportWait,
       true},
      {"sampling typed text naming no sampling", nullptr,
       [](TForm1& w) { Choose(w.ComboBox2, "3msec"), w.ComboBox2Change(); }, "", kUnchanged, false},
      {"ID 5", answer("5"), [](TForm1& w) { w.Label4Click(); }, "N05p", ReportWait, true},
      {"ID 123", answer("123"), [](TForm1& w) { w.Label4Click(); }, "N123p", ReportWait, true},
      {"ID -5 keeps its sign", answer("-5"), [](TForm1& w) { w.Label4Click(); }, "N-5p", ReportWait,
       true},
      {"ID query cancelled", answer(std::nullopt), [](TForm1& w) { w.Label4Click(); }, "",
       kUnchanged, false},
      {"detection level 7", answer("7"), [](TForm1& w) { w.Label18Click(); }, "d07p", ReportWait,
       true},
      {"download", nullptr, [](TForm1& w) { w.Label6Click(); }, "D", DownloadHeader, true},
      {"download restarted while records arrive", receiving_records,
       [](TForm1& w) { w.Label6Click(); }, "D", DownloadHeader, true},
      {"download while waiting for its header", awaiting_header, [](TForm1& w) { w.Label6Click(); },
       "", kUnchanged, false},
      {"clock", nullptr, [](TForm1& w) { w.Label19Click(); }, "s2026/12/24 10:30:05t", ClockWait,
       true},
      {"clock while waiting for the clock reply", awaiting_clock,
       [](TForm1& w) { w.Label19Click(); }, "", kUnchanged, false},
      {"live start", nullptr, [](TForm1& w) { w.Button1Click(); }, "x", LiveStream, true},
      {"Stop in live mode", live, [](TForm1& w) { w.Button2Click(); }, " ", ReportWait, true},
      {"Stop outside live mode", awaiting_report, [](TForm1& w) { w.Button2Click(); }, "",
       kUnchanged, false},
      {"live start without port", no_port, [](TForm1& w) { w.Button1Click(); }, "", kUnchanged,
       false},
      {"Stop without port",
       [](FormFixture& f) {
         f.form.Button1Click();
         f.form.ports.SelectedPort = -1;
       },
       [](TForm1& w) { w.Button2Click(); }, "", kUnchanged, false},
      {"download without port", no_port, [](TForm1& w) { w.Label6Click(); }, "", kUnchanged, false},
      {"clock without port", no_port, [](TForm1& w) { w.Label19Click(); }, "", kUnchanged, false},
      {"logging interval choice without port", no_port, [](TForm1& w) { w.Label7Click(); }, "",
       kUnchanged, false},
      {"a logging choice without port still sends", no_port,
       [](TForm1& w) { Choose(w.ComboBox1, "5min"), w.ComboBox1Change(); }, "jEp", ReportWait,
       true},
      {"an ID without port still sends",
       [](FormFixture& f) {
         f.form.ports.SelectedPort = -1;
         f.dialogs.AnswerQuery("9");
       },
       [](TForm1& w) { w.Label4Click(); }, "N09p", ReportWait, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormFixture f;
    f.clock.time = (10 * 3600 + 30 * 60 + 5) / 86400.0;
    if (c.arrange) c.arrange(f);
    f.port.TakeSent();
    const std::int32_t before = f.form.link.LinkState();
    // A port the arrangement opened stays open; what counts is whether the
    // command opened it.
    const bool was_open = f.port.IsOpen();
    const int opens_before = f.port.OpenCount();
    c.act(f.form);
    EXPECT_EQ(f.port.TakeSent(), c.sent);
    EXPECT_EQ(f.form.link.LinkState(), c.link_state == kUnchanged ? before : c.link_state);
    EXPECT_EQ(f.port.IsOpen(), was_open || c.opened);
    EXPECT_EQ(f.port.OpenCount() - opens_before, was_open ? 0 : (c.opened ? 1 : 0));
  }
}

TEST(DeviceCommandsTest, IdQueryAsksWithItsOwnPresetAndRejectsNonNumbers) {
  FormFixture f;
  Choose(f.form.ComboBox1, "1min");
  f.form.ComboBox1Change();
  f.port.Arrive(testing::Report({"@M=07"}));
  f.port.TakeSent();
  const ReceiveBuffer received = f.form.link.Receive();
  f.dialogs.AnswerQuery("5x");
  EXPECT_THROW(f.form.Label4Click(), PlatformError);
  ASSERT_EQ(f.dialogs.queries_asked.size(), 1u);
  EXPECT_EQ(f.dialogs.queries_asked[0].caption, "My_ID");
  EXPECT_EQ(f.dialogs.queries_asked[0].prompt, "Id_No ?");
  EXPECT_EQ(f.dialogs.queries_asked[0].preset, "01");
  EXPECT_EQ(f.port.Sent(), "");
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_EQ(f.form.link.Receive().RxBuffer, received.RxBuffer);
  EXPECT_EQ(f.form.link.Receive().RxFill, received.RxFill);

  f.dialogs.AnswerQuery("12");
  f.form.Label4Click();
  EXPECT_EQ(f.port.Sent(), "N12p");
  EXPECT_EQ(f.form.link.Receive().RxBuffer, RxBytes{});
  EXPECT_EQ(f.form.link.Receive().RxFill, 0);
}

TEST(DeviceCommandsTest, LiveStartDrainsThePortBeforeSending) {
  for (const int waiting : {30, 5000}) {
    SCOPED_TRACE(waiting);
    FormFixture f;
    f.port.SetOpen(true);
    f.port.Queue(std::string(static_cast<size_t>(waiting), 'q'));
    f.form.stats.Count = 4;
    f.form.Button1Click();
    EXPECT_EQ(f.port.InBuffUsed(), 0);
    EXPECT_EQ(f.port.Sent(), "x");
    EXPECT_EQ(f.form.stats.Count, 0);
    EXPECT_FALSE(f.form.Button1.Visible());
    EXPECT_TRUE(f.form.Button2.Visible());
    // The first frames after the drain are taken whole.
    f.port.Arrive("G010203xG0102");
    EXPECT_EQ(f.port.InBuffUsed(), 5);
  }
}

TEST(DeviceCommandsTest, LiveStartThatCannotOpenThePortLeavesTheStateAndButton) {
  FormFixture f;
  f.port.FailOpens("COM33: no such port");
  EXPECT_THROW(f.form.Button1Click(), PlatformError);
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_TRUE(f.form.Button1.Visible());
  EXPECT_EQ(f.port.Sent(), "");
}

// A port held by another program fails the command; once it is free, the same
// command goes out, however often it failed before.
TEST(DeviceCommandsTest, ACommandWhosePortCannotBeOpenedWorksOnceThePortIsFree) {
  struct Case {
    const char* name;
    std::function<void(FormFixture&)> command;
    std::string sent;
  };
  const Case cases[] = {
      {"the download", [](FormFixture& f) { f.form.Label6Click(); }, "D"},
      {"the clock", [](FormFixture& f) { f.form.Label19Click(); }, "s"},
      {"the live start", [](FormFixture& f) { f.form.Button1Click(); }, "x"},
      {"a typed ID",
       [](FormFixture& f) {
         f.dialogs.AnswerQuery("5");
         f.form.Label4Click();
       },
       "N05p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormFixture f;
    f.port.FailOpens("COM33 (/dev/pts/9) cannot be opened: the port is in use");
    for (int i = 0; i < 2; ++i) {
      EXPECT_THROW(c.command(f), PlatformError);
      EXPECT_EQ(f.form.link.LinkState(), Idle);
    }
    EXPECT_EQ(f.port.Sent(), "");
    f.port.FailOpens("");
    c.command(f);
    EXPECT_EQ(f.port.Sent().substr(0, c.sent.size()), c.sent);
  }
}

TEST(DeviceCommandsTest, StopReturnsTheWindowToItsIdleLook) {
  FormFixture f;
  f.form.Button1Click();
  f.form.TrackBar1.SetVisible(true);
  f.form.Image3.SetLeft(90);
  f.form.Button2Click();
  EXPECT_FALSE(f.form.TrackBar1.Visible());
  EXPECT_EQ(f.form.Image3.Left(), f.form.chart.Sweep().StatusPicHome.x);
  EXPECT_TRUE(f.form.Button1.Visible());
  EXPECT_FALSE(f.form.Button2.Visible());
}

// Live mode left without Stop: the port went away, or a download began.
TEST(DeviceCommandsTest, LiveModeLeftByAnotherRoadEndsAsStopWouldEndIt) {
  const auto check_ended = [](FormFixture& f) {
    EXPECT_FALSE(f.form.TrackBar1.Visible());
    EXPECT_TRUE(f.form.Button1.Visible());
    EXPECT_FALSE(f.form.Button2.Visible());
    EXPECT_EQ(f.form.Image3.Left(), f.form.chart.Sweep().StatusPicHome.x);
    EXPECT_EQ(f.form.Image3.Top(), f.form.chart.Sweep().StatusPicHome.y);
  };
  {
    SCOPED_TRACE("the port went away");
    FormFixture f;
    f.form.Button1Click();
    f.form.TrackBar1.SetVisible(true);
    f.form.Image3.SetLeft(90);
    f.port.TakeSent();
    // The loss is still reported, once, as the failure it is.
    EXPECT_THROW(f.port.Vanish("COM33 went away"), PlatformError);
    EXPECT_EQ(f.form.link.LinkState(), Idle);
    EXPECT_EQ(f.port.Sent(), "");
    check_ended(f);
    // The instrument back, its report read: live mode starts again.
    Choose(f.form.ComboBox1, "1min");
    f.form.ComboBox1Change();
    f.port.Arrive(testing::Report({"@I=A"}));
    f.port.TakeSent();
    f.form.Button1Click();
    EXPECT_EQ(f.port.TakeSent(), "x");
    f.form.Button2Click();
    EXPECT_EQ(f.port.TakeSent(), " ");
  }
  {
    SCOPED_TRACE("a download began");
    FormFixture f;
    f.form.Button1Click();
    f.form.TrackBar1.SetVisible(true);
    f.form.Label6Click();
    EXPECT_EQ(f.form.link.LinkState(), DownloadHeader);
    check_ended(f);
  }
  {
    SCOPED_TRACE("a port lost outside live mode changes nothing of it");
    FormFixture f;
    f.form.Label6Click();
    EXPECT_THROW(f.port.Vanish("COM33 went away"), PlatformError);
    EXPECT_EQ(f.form.link.LinkState(), DownloadHeader);
  }
}

TEST(DeviceCommandsTest, DownloadStartsTheLogWithItsScaleLine) {
  FormFixture f;
  f.form.LogLines.Add("old line");
  Choose(f.form.ComboBox1, "1min");
  f.form.ComboBox1Change();
  f.port.Arrive(testing::Report({"@M=07", std::string(120, 'x')}));
  ASSERT_NE(f.form.link.Receive().RxBuffer, RxBytes{});
  f.form.Label6Click();
  EXPECT_EQ(f.form.LogLines.Lines(), std::vector<std::string>{"@1G=050"});
  EXPECT_EQ(f.form.link.Receive().RxBuffer, RxBytes{});
  EXPECT_TRUE(f.form.Label22.Visible());
  EXPECT_FALSE(f.form.Label20.Visible());
}

TEST(DeviceCommandsTest, ChoicesShowTheLastReportedSetting) {
  FormFixture f;
  Choose(f.form.ComboBox1, "1min");
  f.form.ComboBox1Change();
  f.port.Arrive(testing::Report({"@R=J", "@I=B"}));
  f.port.TakeSent();
  f.form.Label7Click();
  EXPECT_TRUE(f.form.ComboBox1.Visible());
  EXPECT_EQ(f.form.ComboBox1.Text(), "10min");
  f.form.Label8Click();
  EXPECT_TRUE(f.form.ComboBox2.Visible());
  EXPECT_EQ(f.form.ComboBox2.Text(), "2msec");
  EXPECT_EQ(f.port.Sent(), "");
}

}  // namespace
}  // namespace varo
