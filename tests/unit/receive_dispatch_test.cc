#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/buffer_take.h"
#include "link/link.h"
#include "tests/doubles/form_fixture.h"

namespace varo {
namespace {

using testing::FormFixture;
using testing::Frames;
using testing::Records;
using testing::Report;

// A report of exactly size bytes, padded with a line of an unread tag.
std::string ReportOfSize(size_t size) {
  const std::string base = Report({"@T=02", "@M=07", "@I=A", "@R=J", "@C=12 4000"});
  const std::string pad_start = "@X=";
  const size_t pad = size - base.size() - pad_start.size() - 2;
  return pad_start + std::string(pad, 'x') + "\r\n" + base;
}

// One step of a scripted exchange: bytes arriving, ticks of Timer2, or an
// action on the window.
struct Step {
  std::string arrive;
  int ticks = 0;
  std::function<void(FormFixture&)> act;
};
Step Arrive(std::string bytes) { return Step{std::move(bytes), 0, nullptr}; }
Step Ticks(int n) { return Step{"", n, nullptr}; }
Step Act(std::function<void(FormFixture&)> act) { return Step{"", 0, std::move(act)}; }
// A new logging interval, answered by a report like every setting command.
const Step kAskReport = Act([](FormFixture& f) {
  f.form.ComboBox1.SetText("1min");
  f.form.ComboBox1Change();
});

// One exchange and where it leaves the link. A row names only what differs
// from an exchange that ends Idle with the port open and nothing waiting.
struct Case {
  const char* name = "";
  std::vector<Step> steps;
  int fixed_port = 0;
  std::int32_t link_state = Idle;
  bool open = true;
  int waiting = 0;
  std::function<void(FormFixture&)> check;

  // The user has fixed the port, so that no countdown closes it.
  Case& OnFixedPort() {
    fixed_port = 1;
    return *this;
  }
  Case& EndsIn(std::int32_t state) {
    link_state = state;
    return *this;
  }
  Case& PortClosed() {
    open = false;
    return *this;
  }
  Case& Waiting(int bytes) {
    waiting = bytes;
    return *this;
  }
  Case& Then(std::function<void(FormFixture&)> more) {
    check = std::move(more);
    return *this;
  }
};
Case Exchange(const char* name, std::vector<Step> steps) {
  Case c;
  c.name = name;
  c.steps = std::move(steps);
  return c;
}

TEST(ReceiveDispatchTest, ExchangesInChunks) {
  const std::string report = ReportOfSize(198);
  const std::string full_width_one_minute = "\xEF\xBC\x91\xE5\x88\x86";
  const Case cases[] = {
      Exchange("a report in events of 100, 57 and 41 bytes is parsed once, at the end",
               {kAskReport, Act([](FormFixture& f) {
                  // As a download and its record label may have left them.
                  f.form.Label22.SetVisible(true);
                  f.form.ComboBox2.SetVisible(false);
                  f.form.ComboBox3.SetVisible(false);
                }),
                Arrive(report.substr(0, 100)), Act([&](FormFixture& f) {
                  EXPECT_EQ(f.form.link.LinkState(), ReportWait);
                  EXPECT_EQ(f.form.link.Receive().RxFill, 100);
                  EXPECT_EQ(f.form.Label4.Caption(), "My_ID");
                  // The first event of a report already shows the report's controls.
                  EXPECT_FALSE(f.form.Label22.Visible());
                  EXPECT_TRUE(f.form.ComboBox2.Visible());
                  EXPECT_TRUE(f.form.ComboBox3.Visible());
                  EXPECT_EQ(f.form.ComboBox3.Text(), full_width_one_minute);
                  EXPECT_FALSE(f.form.ComboBox4.Visible());
                  f.form.ComboBox1.SetVisible(true);
                }),
                Arrive(report.substr(100, 57)), Act([](FormFixture& f) {
                  EXPECT_EQ(f.form.link.LinkState(), ReportWait);
                  EXPECT_FALSE(f.form.ComboBox1.Visible());
                  EXPECT_EQ(f.form.Memo1.Text(), "Memo1");
                }),
                Arrive(report.substr(157))})
          .Then([](FormFixture& f) {
            EXPECT_EQ(f.form.Label4.Caption(), "My_Id=07");
            EXPECT_EQ(f.form.Label2.Caption(), "MODEL=02 1G=50");
            EXPECT_EQ(f.form.Label7.Caption(), "LOGGNG=10min");
            EXPECT_EQ(f.form.Button1.Caption(), "5msec");
            EXPECT_EQ(f.form.link.Values().RecordCount, 12);
            const std::vector<std::string> lines = f.form.Memo1.Lines();
            ASSERT_EQ(lines.size(), 7u);
            EXPECT_EQ(lines[1], "@T=02 ");
            EXPECT_EQ(lines[6], "#");
            EXPECT_TRUE(f.form.Image3.Visible());
            EXPECT_FALSE(f.form.Image2.Visible());
            EXPECT_EQ(f.form.Timer2.Interval(), 10);
          }),
      Exchange("a # followed by a carriage return in the same event does not complete the report",
               {kAskReport, Arrive(report + "\r")})
          .EndsIn(ReportWait)
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.Label4.Caption(), "My_ID"); }),
      Exchange("bytes arriving while Idle stay queued on a fixed port and reach the next report",
               {kAskReport, Arrive(report), Ticks(20), Arrive(std::string(30, 'z')),
                Act([](FormFixture& f) {
                  EXPECT_EQ(f.port.InBuffUsed(), 30);
                  EXPECT_EQ(f.form.Timer2.Interval(), 0);
                }),
                kAskReport, Arrive(Report({"@M=42"}))})
          .OnFixedPort()
          .Then([](FormFixture& f) {
            EXPECT_EQ(f.form.link.Receive().RxFill, 30 + 8);
            EXPECT_EQ(f.form.Label4.Caption(), "My_Id=42");
            EXPECT_EQ(f.form.Memo1.Lines().front(), "@M=42 ");
          }),
      Exchange("bytes arriving while Idle are discarded when the countdown closes the port",
               {kAskReport, Arrive(report), Arrive(std::string(30, 'z')),
                Act([](FormFixture& f) { EXPECT_EQ(f.port.InBuffUsed(), 30); }), Ticks(20)})
          .PortClosed(),
      Exchange("a clock reply of exactly 11 bytes ends the exchange",
               {Act([](FormFixture& f) { f.form.Label19Click(); }), Arrive(std::string(11, 'c'))})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.link.Receive().RxBuffer[10], 'c'); }),
      Exchange("the clock reply waits for 11 bytes, then ends the exchange",
               {Act([](FormFixture& f) { f.form.Label19Click(); }), Arrive(std::string(10, 'c')),
                Act([](FormFixture& f) {
                  EXPECT_EQ(f.form.link.LinkState(), ClockWait);
                  EXPECT_EQ(f.port.InBuffUsed(), 10);
                }),
                Arrive(std::string(4, 'c'))})
          .PortClosed()
          .Then([](FormFixture& f) {
            EXPECT_EQ(f.form.link.Receive().RxBuffer[13], 'c');
            EXPECT_EQ(f.form.link.Receive().RxBuffer[14], 0);
          }),
      Exchange("a second report restarts the countdown",
               {kAskReport, Arrive(report), Ticks(10), kAskReport, Arrive(report), Ticks(19),
                Act([](FormFixture& f) { EXPECT_TRUE(f.port.IsOpen()); }), Ticks(1)})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.Timer2.Interval(), 0); }),
      Exchange(
          "the countdown does not close a port that live mode has taken over",
          {kAskReport, Arrive(report), Ticks(5), Act([](FormFixture& f) { f.form.Button1Click(); }),
           Ticks(15), Act([](FormFixture& f) { EXPECT_EQ(f.form.Timer2.Interval(), 0); }),
           Arrive(Frames(2))})
          .EndsIn(LiveStream),
      Exchange("the countdown does not close a port whose next report is on its way",
               {kAskReport, Arrive(report), Ticks(5), kAskReport, Ticks(15),
                Arrive(Report({"@M=9"})), Ticks(20)})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.Label4.Caption(), "My_Id=09"); }),
      Exchange(
          "a lone header byte waits for the second",
          {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("h"), Act([](FormFixture& f) {
             EXPECT_EQ(f.form.link.LinkState(), DownloadHeader);
             EXPECT_EQ(f.port.InBuffUsed(), 1);
           }),
           Arrive("h")})
          .EndsIn(DownloadRecords),
      Exchange("records in events of 60 and 41 bytes end the download with the closing byte",
               {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh"), Arrive(Records(3)),
                Act([](FormFixture& f) { EXPECT_EQ(f.form.link.LinkState(), DownloadRecords); }),
                Arrive(Records(2) + "e")})
          .PortClosed()
          .Then([](FormFixture& f) {
            EXPECT_TRUE(f.form.Button5.Visible());
            EXPECT_FALSE(f.form.Label22.Visible());
          }),
      Exchange("events of 21, 41 and 61 bytes in the middle of a download do not end it",
               {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh"),
                Arrive(Records(1) + "0"), Arrive(Records(2).substr(1) + "0"),
                Arrive(Records(3).substr(1) + "0"), Act([](FormFixture& f) {
                  EXPECT_EQ(f.form.link.LinkState(), DownloadRecords);
                  EXPECT_EQ(f.port.InBuffUsed(), 1);
                  EXPECT_FALSE(f.form.Button5.Visible());
                }),
                Arrive(Records(1).substr(1) + "#")})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.LogLines.Count(), 1 + 7); }),
      Exchange("a part of a record cut short by the closing byte is passed over, and the line's "
               "silence ends the download",
               {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh"),
                Arrive(Records(2) + Records(1).substr(0, 5) + "#"), Act([](FormFixture& f) {
                  EXPECT_EQ(f.form.link.LinkState(), DownloadRecords);
                  EXPECT_EQ(f.port.InBuffUsed(), 1);
                  EXPECT_EQ(f.form.Timer3.Interval(), kDownloadQuietMs);
                  f.form.Timer3Timer();
                })})
          .PortClosed()
          .Then([](FormFixture& f) {
            EXPECT_EQ(f.form.LogLines.Count(), 1 + 2);
            EXPECT_TRUE(f.form.Button5.Visible());
            EXPECT_EQ(f.form.Timer3.Interval(), 0);
          }),
      Exchange("a whole download in one burst is taken to its end",
               {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh" + Records(3) + "e")})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_TRUE(f.form.Button5.Visible()); }),
      Exchange(
          "a burst of more records than the buffer holds is taken to its closing byte",
          {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh" + Records(103) + "e")})
          .PortClosed()
          .Then([](FormFixture& f) { EXPECT_TRUE(f.form.Button5.Visible()); }),
      Exchange(
          "a download started in live mode passes over the frames still on the line",
          {Act([](FormFixture& f) { f.form.Button1Click(); }), Arrive(Frames(2) + "G01"),
           Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("02035" + Frames(1) + "G0"),
           Act([](FormFixture& f) { EXPECT_EQ(f.form.link.LinkState(), DownloadHeader); }),
           Arrive("102035hh" + Records(2) + "e")})
          .PortClosed()
          .Then([](FormFixture& f) {
            ASSERT_EQ(f.form.LogLines.Count(), 1 + 2);
            EXPECT_EQ(f.form.LogLines.Get(1), f.form.LogLines.Get(2));
            EXPECT_EQ(f.form.LogLines.Get(1).substr(4), "/00/09 03:17:22.010,-119,-085,-051,-17.7");
          }),
      Exchange("a download stays open on a fixed port",
               {Act([](FormFixture& f) { f.form.Label6Click(); }), Arrive("hh" + Records(1) + "e")})
          .OnFixedPort(),
      Exchange("a live frame cut between events is completed by the next",
               {Act([](FormFixture& f) { f.form.Button1Click(); }), Arrive(Frames(3).substr(0, 23)),
                Act([](FormFixture& f) { EXPECT_EQ(f.port.InBuffUsed(), 7); }),
                Arrive(Frames(3).substr(23) + Frames(1))})
          .EndsIn(LiveStream),
      Exchange("bytes while Idle are left in the port", {Arrive("@M=3\r\n#")})
          .OnFixedPort()
          .Waiting(7)
          .Then([](FormFixture& f) { EXPECT_EQ(f.form.Label4.Caption(), "My_ID"); }),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormFixture f;
    f.form.ports.FixedPort = c.fixed_port;
    f.port.SetOpen(true);
    for (const Step& step : c.steps) {
      if (!step.arrive.empty()) f.port.Arrive(step.arrive);
      f.Ticks(step.ticks);
      if (step.act) step.act(f);
    }
    EXPECT_EQ(f.form.link.LinkState(), c.link_state);
    EXPECT_EQ(f.port.IsOpen(), c.open);
    EXPECT_EQ(f.port.InBuffUsed(), c.waiting);
    if (c.check) c.check(f);
  }
}

TEST(ReceiveDispatchTest, OnlyTheBytesOfThisReportAreShownAndParsed) {
  FormFixture f;
  kAskReport.act(f);
  f.port.Arrive(Report({"@Y=1", "@Y=2", "@Y=3", "@M=33"}));
  ASSERT_EQ(f.form.Label4.Caption(), "My_Id=33");
  // The next report is shorter; the earlier one's lines still lie behind it.
  kAskReport.act(f);
  f.port.Arrive(Report({"@M=22"}));
  EXPECT_EQ(f.form.Label4.Caption(), "My_Id=22");
  EXPECT_EQ(f.form.link.Values().YearBase, 3);
  EXPECT_EQ(f.form.Memo1.Lines(), (std::vector<std::string>{"@M=22 ", "#"}));
}

TEST(ReceiveDispatchTest, ACompleteBlockWithoutReportStartShowsNothingAndParsesNothing) {
  FormFixture f;
  kAskReport.act(f);
  f.port.Arrive("G7F\r\n#");
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_EQ(f.form.Memo1.Text(), "");
  EXPECT_EQ(f.form.Label4.Caption(), "My_ID");
  EXPECT_EQ(f.form.Timer2.Interval(), 10);
}

TEST(ReceiveDispatchTest, ReportsBehindMoreBytesThanTheBufferHoldsAreStillRead) {
  struct Case {
    const char* name;
    std::vector<std::string> events;
  };
  const std::string report = Report({"@M=07", "@T=03"});
  // A report whose lines alone overflow the buffer: its newest lines count.
  std::string long_report;
  for (int i = 0; i < 300; ++i) long_report += "@X=1234\r\n";
  long_report += report;
  const Case cases[] = {
      {"frames left after Stop, then the report", {Frames(250), report}},
      {"frames and the report in one event", {Frames(300) + report}},
      {"a report longer than the buffer", {long_report}},
      {"a report longer than the buffer, in pieces",
       {long_report.substr(0, 1000), long_report.substr(1000, 1500), long_report.substr(2500)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormFixture f;
    f.form.Button1Click();
    f.port.Arrive(Frames(3));
    f.form.Button2Click();
    for (const std::string& bytes : c.events) f.port.Arrive(bytes);
    EXPECT_EQ(f.form.link.LinkState(), Idle);
    EXPECT_LE(f.form.link.Receive().RxFill, kRxBufferSize);
    EXPECT_EQ(f.form.Label4.Caption(), "My_Id=07");
    EXPECT_EQ(f.form.Label2.Caption(), "MODEL=03 1G=40");
    EXPECT_EQ(f.form.Memo1.Lines().back(), "#");
  }
}

// The link on its own, told what happened by a window that only records it.
struct LinkRig : LinkEvents {
  LinkRig() {
    port.SetOnTriggerAvail([this](int count) { link.TriggerAvail(count); });
    port.SetComNumber(33);
  }
  void ReportArriving() override {}
  void ReportComplete(const std::string& /*shown*/, const ReportTexts& /*texts*/) override {}
  void ProcessLiveBlock(const std::uint8_t* /*block*/, int size) override {
    live_sizes.push_back(size);
  }
  void ProcessDownloadBlock(const std::uint8_t* block, int size) override {
    download_sizes.push_back(size);
    download_bytes.append(reinterpret_cast<const char*>(block), static_cast<size_t>(size));
  }
  void DownloadBegunAgain() override { ++downloads_begun_again; }
  void DownloadEnded(const DownloadEnd& end) override {
    ++downloads_ended;
    last_end = end;
  }

  testing::FakeSerialPort port;
  PortSelection ports;
  Timer timer{"Timer2"};
  Timer quiet{"Timer3"};
  Link link{port, ports, timer, quiet, *this};
  std::vector<int> live_sizes;
  std::vector<int> download_sizes;
  std::string download_bytes;
  int downloads_ended = 0;
  int downloads_begun_again = 0;
  DownloadEnd last_end;
};

TEST(ReceiveDispatchTest, TakesBoundedByTheBufferAreRaisedAgainUntilNothingUsableRemains) {
  {
    LinkRig r;
    r.link.StartLive();
    r.port.Arrive(Frames(300) + "G01");
    // 255 frames and their 0 byte fill the buffer; the rest comes again.
    EXPECT_EQ(r.live_sizes, (std::vector<int>{2040, 360}));
    EXPECT_EQ(r.port.InBuffUsed(), 3);
  }
  {
    // One whole frame left behind the bounded take is taken at once ...
    LinkRig r;
    r.link.StartLive();
    r.port.Arrive(Frames(256));
    EXPECT_EQ(r.live_sizes, (std::vector<int>{2040, 8}));
    EXPECT_EQ(r.port.InBuffUsed(), 0);
  }
  {
    // ... and a cut one waits for the rest of its bytes.
    LinkRig r;
    r.link.StartLive();
    r.port.Arrive(Frames(255) + "G010203");
    EXPECT_EQ(r.live_sizes, (std::vector<int>{2040}));
    EXPECT_EQ(r.port.InBuffUsed(), 7);
  }
  {
    LinkRig r;
    r.link.StartDownload();
    r.port.Arrive("hh" + Records(110) + "e");
    EXPECT_EQ(r.download_sizes, (std::vector<int>{2040, 160}));
    EXPECT_EQ(r.link.LinkState(), Idle);
    EXPECT_EQ(r.downloads_ended, 1);
    EXPECT_EQ(r.port.InBuffUsed(), 0);
  }
  {
    // Header and closing byte with no records between.
    LinkRig r;
    r.link.StartDownload();
    r.port.Arrive("hhe");
    EXPECT_EQ(r.download_sizes, (std::vector<int>{0}));
    EXPECT_EQ(r.link.LinkState(), Idle);
  }
  {
    // A partial record behind the header waits for the rest of it.
    LinkRig r;
    r.link.StartDownload();
    r.port.Arrive("hh0123");
    EXPECT_TRUE(r.download_sizes.empty());
    EXPECT_EQ(r.link.LinkState(), DownloadRecords);
    EXPECT_EQ(r.port.InBuffUsed(), 4);
  }
}

// The stream cut into pieces of size bytes, each an event of its own.
std::vector<std::string> Pieces(const std::string& stream, size_t size) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < stream.size(); at += size) pieces.push_back(stream.substr(at, size));
  return pieces;
}

TEST(ReceiveDispatchTest, EachWayADownloadEnds) {
  using How = DownloadEnd::How;
  struct Case {
    const char* name;
    std::int32_t record_count;  // of the last report
    std::vector<std::string> events;
    bool quiet;  // the quiet time passes after the events
    bool ended;
    How how;
    int records;
    int waiting;
  };
  const Case cases[] = {
      {"a byte that cannot begin a record, right behind a record, ends it at once",
       0,
       {"hh" + Records(3) + "#"},
       false,
       true,
       How::kClosingByte,
       3,
       0},
      {"with fewer records than counted, such a byte waits for the line's silence",
       5,
       {"hh" + Records(3) + "#"},
       false,
       false,
       How::kClosingByte,
       3,
       1},
      {"a closing byte 0 behind as many records as the report counted ends it at once",
       3,
       {"hh" + Records(3) + "0"},
       false,
       true,
       How::kAllRecords,
       3,
       0},
      {"the same in pieces of 21 bytes", 3, Pieces("hh" + Records(3) + "0", 21), false, true,
       How::kAllRecords, 3, 0},
      {"a closing byte 0 with no count to reach waits for the line's silence",
       0,
       {"hh" + Records(3) + "0"},
       false,
       false,
       How::kClosingByte,
       3,
       1},
      {"and the silence ends it", 0, {"hh" + Records(3) + "0"}, true, true, How::kQuietLine, 3, 0},
      {"a lone digit before the count is reached is the start of the next record",
       5,
       {"hh" + Records(3) + "0", Records(2).substr(1) + "#"},
       false,
       true,
       How::kAllRecords,
       5,
       0},
      {"a closing byte 0 behind fewer records than counted ends with the silence",
       5,
       {"hh" + Records(3) + "0"},
       true,
       true,
       How::kQuietLine,
       3,
       0},
      {"the silence does not end it while a part of a record waits",
       0,
       {"hh" + Records(1) + "01234"},
       true,
       false,
       How::kClosingByte,
       1,
       5},
      {"nor once a byte has followed the lone one",
       0,
       {"hh" + Records(1) + "0", "1"},
       true,
       false,
       How::kClosingByte,
       1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRig r;
    r.link.Values().RecordCount = c.record_count;
    r.link.StartDownload();
    for (const std::string& bytes : c.events) r.port.Arrive(bytes);
    const bool armed = c.quiet || (c.waiting == 1 && !c.ended);
    EXPECT_EQ(r.quiet.Interval(), armed && c.waiting < 2 ? kDownloadQuietMs : 0);
    if (c.quiet) r.link.QuietTimeOver();
    EXPECT_EQ(r.downloads_ended, c.ended ? 1 : 0);
    EXPECT_EQ(r.link.LinkState(), c.ended ? Idle : DownloadRecords);
    EXPECT_EQ(r.port.InBuffUsed(), c.waiting);
    EXPECT_EQ(r.download_bytes, Records(c.records));
    if (c.ended) {
      EXPECT_EQ(r.last_end.how, c.how);
      EXPECT_EQ(r.last_end.records, c.records);
      EXPECT_EQ(r.last_end.expected, c.record_count);
      EXPECT_FALSE(r.port.IsOpen());
      EXPECT_EQ(r.quiet.Interval(), 0);
    }
  }
}

TEST(ReceiveDispatchTest, BytesThatAreNoRecordArePassedOverUpToTheNextWholeRecord) {
  struct Case {
    const char* name;
    std::string stream;
    int records;
  };
  const Case cases[] = {
      {"noise between records", "hh" + Records(2) + "xyz" + Records(2) + "#", 4},
      {"a record that lost its line end on the line",
       "hh" + Records(1) + "0123456789ABCDEF01" + Records(2) + "#", 3},
      {"a record of 18 bytes", "hh" + Records(1) + "0123456789ABCDEF\r\n" + Records(2) + "#", 3},
      {"a line end two bytes early",
       "hh" + Records(1) + "0123456789ABCDEF\r\n01" + Records(1) + "#", 2},
      {"a zero byte inside a record", "hh" + std::string("01234567\0", 9) + Records(2) + "#", 2},
  };
  for (const Case& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{20}, size_t{21}, size_t{4000}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      LinkRig r;
      // A noise byte alone in its event stands where a closing byte would: the
      // report's count tells them apart.
      r.link.Values().RecordCount = c.records;
      r.link.StartDownload();
      for (const std::string& bytes : Pieces(c.stream, piece)) r.port.Arrive(bytes);
      EXPECT_EQ(r.download_bytes, Records(c.records));
      EXPECT_EQ(r.downloads_ended, 1);
      EXPECT_EQ(r.last_end.records, c.records);
      EXPECT_EQ(r.link.LinkState(), Idle);
    }
  }
}

}  // namespace
}  // namespace varo
