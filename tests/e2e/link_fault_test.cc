// Faults of the line, end to end: the instrument's port going away in the
// middle of live mode, a download and a report; noise and cut frames at a
// high rate; a download that stalls. Each ends with the program answering,
// what was recorded kept up to the fault, and at most one error box.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTest>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "link/code_tables.h"
#include "tests/doubles/test_files.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/fault_records.h"

namespace varo::testing {
namespace {

using LinkFaultTest = EndToEndTest;

constexpr char kWentAway[] = ") went away: its adapter was unplugged or its connection dropped.";

// The frames the simulator logged, whole ones only (a cut frame is logged as
// the bytes it kept).
std::vector<std::string> WholeFramesLogged(const std::string& log) {
  std::vector<std::string> frames;
  for (const std::string& line : LinesOf(ReadFile(log))) {
    if (line.size() == 8) frames.push_back(line);
  }
  return frames;
}

// The six digits of the sample a real-time line holds, upper case, at the
// simulator's 1 G of 50 counts.
std::string DigitsOf(const std::string& line) {
  double g[kAxisCount];
  if (std::sscanf(ValuesOf(line).c_str(), ", %lf,%lf,%lf", &g[0], &g[1], &g[2]) != kAxisCount) {
    return {};
  }
  std::string digits;
  for (const double value : g) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X",
                  static_cast<unsigned>(std::lround(value * 50)) & 0xFFU);
    digits += pair;
  }
  return digits;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The real-time file recorded into the folder.
std::string RecordedFile(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".csv") return entry.path().string();
  }
  return {};
}

class RecordingLinkFaultTest : public EndToEndTest {
 protected:
  void SetUp() override {
    EndToEndTest::SetUp();
    folder_ = TempRoot() + "/records";
    std::filesystem::create_directory(folder_);
    frame_log_ = TempRoot() + "/frames.txt";
  }

  // Connects, then starts live mode recording into the folder.
  void StartRecording() {
    ASSERT_TRUE(Connect());
    Dialogs().AnswerFile(folder_ + "/REAL.csv");
    QTest::mouseClick(Window().WidgetFor("Button1"), Qt::LeftButton);
    ASSERT_EQ(Form().link.LinkState(), LiveStream);
    ASSERT_FALSE(RecordedFile(folder_).empty());
  }

  // Whether the program still answers: a tick shows the adapter gone, and a
  // simulator started anew is found by the next one and its report shown.
  void ExpectAnswersAgain() {
    Tick();
    EXPECT_TRUE(Shown("Image2"));
    StartSim({"--id", "77"});
    Tick();
    ASSERT_TRUE(WaitForReport());
    EXPECT_EQ(TextOf("Label4"), "My_Id=77");
  }

  std::string folder_;
  std::string frame_log_;
};

TEST_F(RecordingLinkFaultTest, APortVanishingInLiveModeKeepsEveryFrameRecordedUpToIt) {
  StartSim({"--vanish-after", "300", "--log-frames", frame_log_});
  StartProgram();
  StartRecording();

  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  ASSERT_TRUE(Sim().WaitForExit(kEventWait).has_value());
  DrainEvents();
  EXPECT_EQ(Form().link.LinkState(), Idle);
  EXPECT_TRUE(Shown("Button1"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(kWentAway), std::string::npos) << Errors()[0];

  // Every frame sent before the port went is in the file, whole and in order.
  const std::vector<std::string> frames = WholeFramesLogged(frame_log_);
  ASSERT_EQ(frames.size(), 300u);
  const std::vector<std::string> lines = LinesOf(ReadFile(RecordedFile(folder_)));
  ASSERT_EQ(lines.size(), frames.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(ValuesOf(lines[i]), RecordedValues(frames[i])) << i;
  }
  ExpectAnswersAgain();
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(LinkFaultTest, TheBoxOfAPortThatWentAwayClosesWhenTheInstrumentAnswersAgain) {
  StartSim({"--vanish-after", "100"});
  StartProgram();
  ASSERT_TRUE(Connect());
  // The user leaves the box open while the instrument is plugged in again
  // and found.
  bool found_behind_box = false;
  bool withdrawn = false;
  WhileErrorBoxOpen([&](const ErrorBox& box) {
    if (box.Message().find(kWentAway) == std::string::npos) return;
    // Gone with its announcement before the next tick looks.
    if (!Sim().WaitForExit(kEventWait)) return;
    Tick();
    StartSim({"--id", "77"});
    Tick();
    found_behind_box = WaitForReport() && TextOf("Label4") == "My_Id=77";
    withdrawn = WaitUntil([&] { return box.Withdrawn(); });
  });
  Click("Button1");
  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  EXPECT_TRUE(found_behind_box);
  EXPECT_TRUE(withdrawn);
  EXPECT_EQ(Errors().size(), 1u);
}

// How the lines of a recording stand to the frames the simulator logged
// (whole and cut ones, as sent).
struct FramesMatched {
  // Empty when every line matched is a frame that was sent, in the order sent,
  // and no whole frame before the last one matched is missing.
  std::string fault;
  // The lines from the first that no frame logged holds on: a line that was
  // never sent, or a frame whose trailing byte is still to come. The program
  // takes a frame from its first seven bytes; the simulator logs it once its
  // last byte has gone.
  std::size_t unlogged = 0;
  // The first frame behind the last line's.
  std::size_t next = 0;
  // Lines of cut frames whose missing digits the noise behind them supplied.
  std::size_t completed_by_noise = 0;
};

// The scan finds each frame start again behind the noise, a frame that
// straddles two events is completed by the second, and a frame cut short gives
// no line. The one exception cannot be told from a frame without a checksum: a
// cut frame whose missing digits the noise behind it happens to supply as
// hexadecimal digits. Such a line begins with the cut frame's digits.
FramesMatched MatchFrames(const std::vector<std::string>& lines,
                          const std::vector<std::string>& sent) {
  FramesMatched match;
  std::size_t& next = match.next;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string digits = DigitsOf(lines[i]);
    bool found = false;
    while (!found && next < sent.size()) {
      const std::string& frame = sent[next++];
      // A frame cut to seven bytes lacks only its trailing byte.
      if (frame.size() >= 1 + kFrameDigits) {
        if (ValuesOf(lines[i]) != RecordedValues(frame)) {
          match.fault = "line " + std::to_string(i) + " \"" + lines[i] + "\" is not frame " +
                        std::to_string(next - 1) + " " + frame;
          return match;
        }
        found = true;
      } else if (frame.size() > 1 && digits.compare(0, frame.size() - 1, Upper(frame), 1) == 0 &&
                 (next == sent.size() || RecordedValues(sent[next]) != ValuesOf(lines[i]))) {
        ++match.completed_by_noise;
        found = true;
      }
    }
    if (!found) {
      match.unlogged = lines.size() - i;
      return match;
    }
  }
  return match;
}

// The whole frames from `from` on.
std::size_t WholeFramesFrom(const std::vector<std::string>& sent, std::size_t from) {
  std::size_t whole = 0;
  for (std::size_t k = from; k < sent.size(); ++k) whole += sent[k].size() == kLiveFrameBytes;
  return whole;
}

// The frames the simulator sends behind the stop command, ahead of the report.
constexpr std::size_t kFramesBehindStop = 3;

TEST_F(RecordingLinkFaultTest, NoiseAndCutFramesAtAHighRateLeaveTheStreamReadable) {
  // Five bytes of noise behind every frame, every third frame cut short, in
  // chunks of 240 bytes, so that frames straddle two events now and then. The
  // stream pauses after 900 frames, until Stop.
  StartSim({"--garbage", "1:5", "--cut-frames", "3", "--chunks", "240", "--stall",
            std::string("900:") + kLongStallMs, "--log-frames", frame_log_});
  StartProgram();
  StartRecording();
  const std::string file = RecordedFile(folder_);
  Form().Label2.SetCaption("");
  Window().SyncControls();

  // Stop is clicked once 400 lines or more are recorded and every whole frame
  // sent so far is one of them: at the latest while the stream pauses.
  std::vector<std::string> recorded;
  std::size_t sent_at_stop = 0;
  FramesMatched match;
  const auto caught_up = [&] {
    recorded = LinesOf(ReadFile(file));
    const std::vector<std::string> sent = LinesOf(ReadFile(frame_log_));
    sent_at_stop = sent.size();
    match = MatchFrames(recorded, sent);
    return !match.fault.empty() || (recorded.size() >= 400 && match.unlogged == 0 &&
                                    WholeFramesFrom(sent, match.next) == 0);
  };
  ASSERT_TRUE(WaitUntil(caught_up)) << recorded.size() << " lines of " << sent_at_stop
                                    << " frames sent, the last " << match.unlogged << " never sent";
  ASSERT_EQ(match.fault, "");
  // Stop brings the report back through the noise still on the line.
  QTest::mouseClick(Window().WidgetFor("Button2"), Qt::LeftButton);
  ASSERT_TRUE(WaitForReport()) << Form().link.LinkState() << " [" << Form().Memo1.Text() << "] "
                               << Form().link.Receive().RxFill << " " << Port().InBuffUsed();
  EXPECT_EQ(TextOf("Label2"), "MODEL=02 1G=50");
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  // Every line is a whole sample line.
  const std::regex line_form(R"(\d\d:\d\d:\d\d\.\d{3},( ?-?\d+\.\d\d,){2} ?-?\d+\.\d\d)");
  const std::vector<std::string> lines = LinesOf(ReadFile(file));
  for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, line_form)) << line;

  // The recording ends with the click: the frames still on the line, and
  // those the simulator sends behind the stop command, end no longer in live
  // mode.
  const std::vector<std::string> sent = LinesOf(ReadFile(frame_log_));
  ASSERT_GE(sent.size(), sent_at_stop + kFramesBehindStop);
  EXPECT_EQ(lines.size(), recorded.size());
  EXPECT_TRUE(lines == recorded);
  match = MatchFrames(lines, sent);
  ASSERT_EQ(match.fault, "");
  ASSERT_EQ(match.unlogged, 0u) << "line " << lines.size() - match.unlogged
                                << " was never sent: " << lines[lines.size() - match.unlogged];
  // About 1 line in 200 is completed by the noise.
  EXPECT_LE(match.completed_by_noise * 50, lines.size())
      << match.completed_by_noise << " of " << lines.size();
}

TEST_F(LinkFaultTest, APortVanishingInADownloadSavesTheRecordsTakenAndTheNextConnectionWorks) {
  StartSim({"--vanish-in-download", "30"});
  StartProgram();
  ASSERT_TRUE(Connect());
  Run([this] { Form().Label6Click(); });

  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  ASSERT_TRUE(Sim().WaitForExit(kEventWait).has_value());
  DrainEvents();
  // One box: the port's loss and what of the download came.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(kWentAway), std::string::npos) << Errors()[0];
  EXPECT_NE(Errors()[0].find(" The download ended with 30 of the 100 stored records. Save keeps "
                             "those that arrived; download again for all."),
            std::string::npos)
      << Errors()[0];
  EXPECT_FALSE(Port().IsOpen());
  // "Save" writes the scale line and the 30 records that came.
  ASSERT_TRUE(Shown("Button5"));
  const std::string part = FilesDir() + "/part.csv";
  Dialogs().AnswerFile(part);
  Click("Button5");
  EXPECT_FALSE(Shown("Button5"));
  bool ended = false;
  const std::vector<std::string> taken = CrLfLines(ReadFile(part), &ended);
  EXPECT_TRUE(ended);
  ASSERT_EQ(taken.size(), 31u);

  // The instrument still holds its records: downloaded again, all of them come,
  // the first 30 those saved before, and they are saved whole.
  Tick();
  StartSim({});
  Tick();
  ASSERT_TRUE(WaitForReport());
  Run([this] { Form().Label6Click(); });
  ASSERT_TRUE(WaitUntil([this] { return Shown("Button5"); }));
  const std::string whole = FilesDir() + "/whole.csv";
  Dialogs().AnswerFile(whole);
  Click("Button5");
  const std::vector<std::string> all = CrLfLines(ReadFile(whole), &ended);
  EXPECT_TRUE(ended);
  ASSERT_EQ(all.size(), 101u);
  EXPECT_TRUE(std::equal(taken.begin(), taken.end(), all.begin()));
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(LinkFaultTest, APortVanishingInAReportLeavesTheLastReportsTextsAndOneMessage) {
  // The first report is whole; the second, after a setting changes, is cut.
  StartSim({"--vanish-in-report", "2", "--id", "5"});
  StartProgram();
  ASSERT_TRUE(Connect());
  const std::string logging = TextOf("Label7");
  Run([this] {
    Form().ComboBox1.SetText(LoggingNames[1]);
    Form().ComboBox1Change();
  });
  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  ASSERT_TRUE(Sim().WaitForExit(kEventWait).has_value());
  DrainEvents();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(kWentAway), std::string::npos) << Errors()[0];
  // Half a report has no "#": nothing of it is parsed, the texts stay.
  EXPECT_EQ(Form().link.LinkState(), ReportWait);
  EXPECT_EQ(TextOf("Label4"), "My_Id=05");
  EXPECT_EQ(TextOf("Label7"), logging);
  EXPECT_FALSE(Port().IsOpen());

  // The next tick finds no adapter; a simulator started anew is connected.
  Tick();
  DrainEvents();
  EXPECT_TRUE(Shown("Image2"));
  StartSim({"--id", "6"});
  Tick();
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=06");
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(LinkFaultTest, AStalledDownloadWaitsSilentlyAndAClickStartsItAfresh) {
  StartSim({"--stall-download", "25"});
  StartProgram();
  ASSERT_TRUE(Connect());
  Run([this] { Form().Label6Click(); });
  ASSERT_TRUE(WaitUntil([this] { return Form().LogLines.Count() == 26; }));
  // Half a record waits for the rest, which does not come.
  EXPECT_FALSE(WaitUntil([this] { return Form().LogLines.Count() > 26 || Shown("Button5"); },
                         std::chrono::milliseconds(500)));
  EXPECT_EQ(Form().link.LinkState(), DownloadRecords);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  const std::vector<std::string> first = Form().LogLines.Lines();

  // The same click starts the download again: every record comes once, the
  // half record of the stalled one is not read as a part of it.
  Run([this] { Form().Label6Click(); });
  ASSERT_TRUE(WaitUntil([this] { return Shown("Button5"); }));
  EXPECT_EQ(Form().link.LinkState(), Idle);
  ASSERT_EQ(Form().LogLines.Count(), 101);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), Form().LogLines.Lines().begin()));
  const std::regex record_line(
      R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3},-?\d{3,4},-?\d{3,4},-?\d{3,4},-?\d{2,3}\.[0-9A-F])");
  for (int i = 1; i < Form().LogLines.Count(); ++i) {
    EXPECT_TRUE(std::regex_match(Form().LogLines.Get(i), record_line)) << Form().LogLines.Get(i);
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

struct ResumedStallCase {
  const char* name;
  const char* chunks;
  bool paced;
  const char* closing_byte;
  int frozen_after;       // bytes of the first download before it freezes
  bool ended_by_silence;  // a lone byte waits at the freeze: its silence ends the download
};

void PrintTo(const ResumedStallCase& c, std::ostream* out) { *out << c.name; }

constexpr int kResumedRecords = 300;

const ResumedStallCase kResumedStallCases[] = {
    {"In21BytePiecesAtTheLineRate", "21", true, "#", 2048, false},
    {"In20BytePieces", "20", false, "#", 2048, false},
    {"In7BytePieces", "7", false, "#", 2048, false},
    // 2 header bytes, 50 records and one byte of the next.
    {"WithClosingByte0AndALoneByteAtTheFreeze", "21", false, "0", 2 + 50 * 20 + 1, true},
};

class ResumedStallTest : public EndToEndTest,
                         public ::testing::WithParamInterface<ResumedStallCase> {};

// The instrument froze in its first download; clicked again, it sends the
// rest of that one and then the whole new one. The log is the new one's
// records, each once, in order and dated as a download without a stall dates
// them.
TEST_P(ResumedStallTest, TheDownloadClickedAgainHoldsExactlyItsOwnRecords) {
  const ResumedStallCase& c = GetParam();
  std::vector<std::string> args = {"--records",
                                   std::to_string(kResumedRecords),
                                   "--new-year",
                                   "--chunks",
                                   c.chunks,
                                   "--closing-byte",
                                   c.closing_byte,
                                   "--stall-then-resume",
                                   std::to_string(c.frozen_after)};
  if (!c.paced) args.emplace_back("--unpaced");
  StartSim(args);
  StartProgram();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForPortClosed());
  const auto download = [this] {
    Click("Label6");
    EXPECT_TRUE(WaitUntil([this] { return Form().link.LinkState() == Idle; }, kPiecesWait));
  };

  const int before_freeze = 1 + (c.frozen_after - 2) / 20;
  Click("Label6");
  if (c.ended_by_silence) {
    // The lone byte is taken as the closing byte once the line has been quiet.
    ASSERT_TRUE(WaitUntil([this] { return Form().link.LinkState() == Idle; }));
    EXPECT_TRUE(Shown("Button5"));
    // Short of its count, the first download says so.
    ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
    EXPECT_NE(Errors()[0].find("The download ended with 50 of the 300 stored records."),
              std::string::npos)
        << Errors()[0];
  } else {
    // In 7-byte pieces, each sent once the last was read at the window's pace,
    // the freeze comes after some 10 s: bounded as a whole download is.
    ASSERT_TRUE(WaitUntil([&] { return Form().LogLines.Count() == before_freeze; }, kPiecesWait));
    EXPECT_FALSE(WaitUntil([this] { return Form().link.LinkState() == Idle; },
                           std::chrono::milliseconds(300)));
  }
  EXPECT_EQ(Form().LogLines.Count(), before_freeze);

  download();
  EXPECT_TRUE(Shown("Button5"));
  const std::vector<std::string> resumed = Form().LogLines.Lines();
  ASSERT_TRUE(WaitForPortClosed());
  // The instrument freezes only once: the next download is the reference.
  download();
  const std::vector<std::string> clean = Form().LogLines.Lines();
  ASSERT_EQ(clean.size(), 1u + kResumedRecords);
  EXPECT_EQ(resumed, clean);
  // Half the records in the old year, half in the new.
  EXPECT_EQ(clean[kResumedRecords / 2 + 1].substr(0, 10), "2027/01/01");
  EXPECT_EQ(clean[kResumedRecords / 2].substr(0, 10), "2026/12/31");
  EXPECT_EQ(Errors().size(), c.ended_by_silence ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ResumedStallTest, ::testing::ValuesIn(kResumedStallCases),
                         [](const ::testing::TestParamInfo<ResumedStallCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varo::testing
