// Faults of the files, end to end: the disk filling while live mode records,
// and replay files that cannot be read, are binary, empty or enormous. The
// line goes on being read behind the full disk's box, the recording misses
// only the lines that could not be written and says how many, and the program
// goes on answering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/doubles/test_files.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/fault_records.h"

namespace varo::testing {
namespace {

using FileFaultTest = EndToEndTest;

// The number a text gives in front of the words, as in "(12 lines not
// written)"; -1 when the text has none.
long long CountBefore(const std::string& text, const std::string& words) {
  std::smatch found;
  if (!std::regex_search(text, found, std::regex("(\\d+) " + words))) return -1;
  return std::stoll(found[1].str());
}

// A real-time line's time as seconds of a 12-hour day (a locale's 12-hour
// clock counts as a 24-hour one) and its milliseconds; -1 when it has none.
std::pair<int, int> TimeOf(const std::string& line) {
  std::smatch found;
  if (!std::regex_search(line, found, std::regex(R"((\d+)\D(\d\d)\D(\d\d).*?\.(\d{3}), )"))) {
    return {-1, -1};
  }
  const int seconds = (std::stoi(found[1].str()) % 12) * 3600 + std::stoi(found[2].str()) * 60 +
                      std::stoi(found[3].str());
  return {seconds, std::stoi(found[4].str())};
}

TEST_F(FileFaultTest, ADiskFillingBehindItsOpenBoxLosesOnlyTheLinesItCouldNotWrite) {
  const std::string folder = TempRoot() + "/records";
  std::filesystem::create_directory(folder);
  const std::string frame_log = TempRoot() + "/frames.txt";
  // 1 ms sampling asks for more than the line carries: the frames come at the
  // line rate, some 480 a second, for 8 s, then the instrument pauses.
  constexpr std::size_t kFrames = 4000;
  constexpr int kSamplesPerSecond = 1000;
  constexpr int kHalfDaySeconds = 12 * 60 * 60;
  constexpr long long kRoom = 5000;  // some 140 lines
  DiskThatFills disk;
  disk.room = kRoom;
  UseFiles(disk);
  StartSim({"--sampling", "C", "--stall", std::to_string(kFrames) + ":" + kLongStallMs,
            "--log-frames", frame_log});
  StartProgram();
  ASSERT_TRUE(Connect());
  // The user leaves the full disk's box open while the line goes on: behind
  // it, the lines are read, counted as not written and drawn. Once 1500 more
  // have been counted and the chart has moved on, the user makes room and
  // dismisses the box.
  constexpr long long kCountedBehindBox = 1500;
  bool held = false;
  bool read_behind_box = false;
  long long counted_at_box = 0;
  long long counted_after_box = 0;
  const auto not_written = [this] { return CountBefore(TextOf("Label20"), "lines? not written"); };
  WhileErrorBoxOpen([&](const ErrorBox& box) {
    if (box.Message().find("No space left on device") == std::string::npos) return;
    held = true;
    const QImage chart_at_box = ChartShown();
    const std::vector<int> cursor_at_box = CursorColumns(chart_at_box);
    counted_at_box = not_written();
    read_behind_box = WaitUntil([&] {
      counted_after_box = not_written();
      if (counted_after_box - counted_at_box <= kCountedBehindBox) return false;
      const QImage chart = ChartShown();
      return chart != chart_at_box && CursorColumns(chart) != cursor_at_box;
    });
    disk.MakeRoom();
  });
  Dialogs().AnswerFile(folder + "/REAL.csv");
  Click("Button1");
  ASSERT_EQ(Form().link.LinkState(), LiveStream);
  ASSERT_TRUE(WaitUntil([&] { return held; }));
  // Behind the open box the line went on being read, counted and drawn: the
  // disk is full after some 140 of the 4000 frames, so the rest came while it
  // was open.
  ASSERT_TRUE(read_behind_box) << counted_at_box << " not written when the box opened, "
                               << counted_after_box << " when it was dismissed";

  // Every frame is a line written or a line the program counted as not.
  const std::vector<std::filesystem::path> files{std::filesystem::directory_iterator(folder),
                                                 std::filesystem::directory_iterator()};
  ASSERT_EQ(files.size(), 1u);
  const std::string file = files[0].string();
  const auto every_frame_counted = [&] {
    return not_written() > 0 && LinesIn(file) + static_cast<std::size_t>(not_written()) >= kFrames;
  };
  ASSERT_TRUE(WaitUntil(every_frame_counted)) << LinesIn(file) << " written, " << TextOf("Label20");
  Click("Button2");
  ASSERT_TRUE(WaitForReport());

  // Told twice: when the writes failed, and with their count when they worked again.
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[0].find("No space left on device. Recording goes on"), std::string::npos)
      << Errors()[0];
  EXPECT_NE(Errors()[1].find("works again"), std::string::npos) << Errors()[1];
  // The frames sent before the pause; those behind the stop command came after
  // the recording.
  std::vector<std::string> frames = LinesOf(ReadFile(frame_log));
  ASSERT_GE(frames.size(), kFrames);
  frames.resize(kFrames);
  const std::string text = ReadFile(file);
  const std::vector<std::string> lines = LinesOf(text);
  const std::size_t failed = kFrames - lines.size();
  EXPECT_EQ(not_written(), static_cast<long long>(failed));
  EXPECT_EQ(CountBefore(Errors()[1], "lines? before could not be written"),
            static_cast<long long>(failed));
  EXPECT_GT(failed, static_cast<std::size_t>(kCountedBehindBox));

  // Whole lines only: those that fitted before the disk filled, then every
  // one after room was made, each its frame's, with the time its place in the
  // stream gives.
  std::size_t before_gap = 0;
  for (long long used = 0; before_gap < lines.size(); ++before_gap) {
    used += static_cast<long long>(lines[before_gap].size()) + 2;
    if (used > kRoom) break;
  }
  std::size_t whole = 0;
  for (const std::string& line : lines) whole += line.size() + 2;
  EXPECT_EQ(text.size(), whole);
  ASSERT_GT(before_gap, 100u);
  const int first_second = TimeOf(lines[0]).first;
  ASSERT_GE(first_second, 0) << lines[0];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t k = i < before_gap ? i : i + failed;
    ASSERT_EQ(ValuesOf(lines[i]), RecordedValues(frames[k])) << i;
    const std::pair<int, int> time = TimeOf(lines[i]);
    ASSERT_EQ(time.second, static_cast<int>(k % kSamplesPerSecond)) << i << ": " << lines[i];
    ASSERT_EQ(time.first,
              (first_second + static_cast<int>(k / kSamplesPerSecond)) % kHalfDaySeconds)
        << i << ": " << lines[i];
  }
}

struct ReplayCase {
  const char* name;
  // Makes the file at path.
  void (*make)(const std::string& path);
  // The message the replay ends with; empty: it replays.
  const char* message;
  // The held log is replaced by the file's lines.
  bool replaces_log;
};

void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

void MakeFolder(const std::string& path) { std::filesystem::create_directory(path); }
void MakeNothing(const std::string& /*path*/) {}
void MakeEmpty(const std::string& path) { WriteFile(path, ""); }
void MakeBinary(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 64 * 1024; ++i) bytes += static_cast<char>(1 + (i * 7919) % 255);
  WriteFile(path, bytes + '\0' + "after the zero byte");
}
// 64 GiB of nothing, on no disk space.
void MakeEnormous(const std::string& path) {
  WriteFile(path, "");
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
}
// Half a million real-time lines: large, and still a replay.
void MakeLong(const std::string& path) {
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "10:00:00.000, 000.50,-00.24,001.00\r\n";
  WriteFile(path, text);
}

const ReplayCase kReplayCases[] = {
    {"AFolder", MakeFolder, "Is a directory", false},
    {"AMissingFile", MakeNothing, "No such file or directory", false},
    {"AnEmptyFile", MakeEmpty, "There is nothing to replay", true},
    {"AnEnormousFile", MakeEnormous, "File too large", false},
    {"ABinaryFile", MakeBinary, "", true},
    {"AVeryLongFile", MakeLong, "", true},
    {"ANamedPipe", MakeFifoNobodyWrites, "It is a named pipe, not a regular file.", false},
};

class ReplayFaultTest : public EndToEndTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayFaultTest, TheReplayEndsWithOneMessageOrReplaysAndTheProgramAnswers) {
  const ReplayCase& c = GetParam();
  const std::string path = TempRoot() + "/replay.csv";
  c.make(path);
  StartSim({});
  StartProgram();
  ASSERT_TRUE(Connect());
  const std::vector<std::string> held = {"@1G=050", "2026/06/01 08:00:00.000,0005,-006,0007,000.0"};
  for (const std::string& line : held) Form().LogLines.Add(line);

  Dialogs().AnswerFile(path);
  Run([this] { Form().Button3Click(); });
  if (*c.message != '\0') {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(c.message), std::string::npos) << Errors()[0];
  } else {
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_NE(TextOf("Label20").find(path), std::string::npos) << TextOf("Label20");
  }
  if (c.replaces_log) {
    EXPECT_NE(Form().LogLines.Lines(), held);
  } else {
    EXPECT_EQ(Form().LogLines.Lines(), held);
  }

  // The program answers: a setting sent brings the instrument's report.
  Form().Label4.SetCaption("");
  Window().SyncControls();
  Run([this] {
    Form().ComboBox2.SetText("5msec");
    Form().ComboBox2Change();
  });
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=01");
  EXPECT_EQ(Errors().size(), *c.message != '\0' ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayFaultTest, ::testing::ValuesIn(kReplayCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varo::testing
