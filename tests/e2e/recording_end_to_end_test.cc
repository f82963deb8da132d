// Real-time recording end to end: every frame varo-sim sent is a line of the
// CSV files the program writes, through Stop, a port that goes away and a
// roll-over; a recorded file replays on the chart.
#include <gtest/gtest.h>

#include <QTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/doubles/test_files.h"
#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

// Seconds of a 12-hour day: time texts are compared in it, so a locale's
// 12-hour clock counts the same as a 24-hour one.
constexpr int kHalfDaySeconds = 12 * 60 * 60;
// The roll-over test streams for 12 s at 20 ms.
constexpr std::chrono::seconds kRollOverWait{40};

// One line of a real-time file: "<time>.<ms>, <x>,<y>,<z>".
struct RecordedLine {
  std::string time;
  std::string milliseconds;
  std::array<std::string, kAxisCount> values;
};

std::optional<RecordedLine> ParseRecordedLine(const std::string& line) {
  const std::size_t gap = line.find(", ");
  if (gap == std::string::npos || gap < 4 || line[gap - 4] != '.') return std::nullopt;
  RecordedLine parsed;
  parsed.time = line.substr(0, gap - 4);
  parsed.milliseconds = line.substr(gap - 3, 3);
  std::size_t from = gap + 2;
  for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
    const std::size_t comma = line.find(',', from);
    if ((comma == std::string::npos) != (axis + 1 == kAxisCount)) return std::nullopt;
    parsed.values[axis] = line.substr(from, comma == std::string::npos ? comma : comma - from);
    from = comma + 1;
  }
  return parsed;
}

// A value in G as the lines give it: "%06.2f" of counts / CountsPerG.
std::string GText(std::int32_t counts) {
  std::string text = TwoDecimals(static_cast<double>(counts) / kSimCountsPerG);
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  if (text.size() < 6) text.insert(sign, 6 - text.size(), '0');
  return text;
}

// The time of day a time text gives, in seconds of a 12-hour day; -1 when it
// holds no hours, minutes and seconds.
int HalfDaySeconds(const std::string& text) {
  int numbers[3] = {0, 0, 0};
  int found = 0;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at != end && found < 3) {
    if (*at < '0' || *at > '9') {
      ++at;
      continue;
    }
    at = std::from_chars(at, end, numbers[found++]).ptr;
  }
  if (found < 3) return -1;
  return (numbers[0] % 12) * 3600 + numbers[1] * 60 + numbers[2];
}

int SecondsBetween(const std::string& earlier, const std::string& later) {
  return ((HalfDaySeconds(later) - HalfDaySeconds(earlier)) % kHalfDaySeconds + kHalfDaySeconds) %
         kHalfDaySeconds;
}

// The time of day the program's clock reads now, to the second.
std::string TimeOfDayNow() { return QTime::currentTime().toString("HH:mm:ss").toStdString(); }

// Whether the time text `at` lies from `from` to `to`, to the second and
// across midnight: all three are times a few seconds apart.
bool Between(const std::string& from, const std::string& at, const std::string& to) {
  return SecondsBetween(from, at) <= SecondsBetween(from, to);
}

// Checks that line i of the recording is frame i: its values in G, its
// milliseconds stepping by the period, its time text moving on one second
// every second's worth of lines.
void ExpectLinesAreFrames(const std::vector<std::string>& lines,
                          const std::vector<RawSample>& frames, int period_ms) {
  ASSERT_EQ(lines.size(), frames.size());
  const auto per_second = static_cast<std::size_t>(1000 / period_ms);
  std::string previous_time;
  int wrong = 0;
  for (std::size_t i = 0; i < lines.size() && wrong < 5; ++i) {
    const std::optional<RecordedLine> line = ParseRecordedLine(lines[i]);
    ASSERT_TRUE(line.has_value()) << "line " << i << ": " << lines[i];
    bool right = true;
    for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
      right = right && line->values[axis] == GText(frames[i][axis]);
    }
    char ms[12];  // room for any int, as optimised builds check
    std::snprintf(ms, sizeof ms, "%03d", static_cast<int>(i % per_second) * period_ms);
    right = right && line->milliseconds == ms;
    if (i > 0) {
      right = right && (i % per_second == 0 ? SecondsBetween(previous_time, line->time) == 1
                                            : line->time == previous_time);
    }
    right = right && HalfDaySeconds(line->time) >= 0;
    if (!right) {
      ++wrong;
      ADD_FAILURE() << "line " << i << " \"" << lines[i] << "\" is not frame " << i << " ("
                    << int{frames[i][0]} << ", " << int{frames[i][1]} << ", " << int{frames[i][2]}
                    << ") at " << ms << " ms after " << previous_time;
    }
    previous_time = line->time;
  }
}

class RecordingEndToEndTest : public EndToEndTest {
 protected:
  // The real-time files of the test's folder whose names begin with stem.
  std::vector<std::string> RecordedFiles(const std::string& stem) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FilesDir())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) == 0 && entry.path().extension() == ".csv") {
        files.push_back(entry.path().string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // The time of day just before a click and just after it.
  struct ClickTime {
    std::string before;
    std::string after;
  };

  // Connects, answers the save dialog with stem + ".csv" in the test's folder
  // and starts live mode; returns the file the recording went into.
  std::string StartRecording(const std::string& stem, ClickTime* click_time = nullptr) {
    if (!Connect() || !WaitForPortClosed()) return {};
    const std::vector<std::string> before = RecordedFiles(stem);
    Dialogs().AnswerFile(FilesDir() + "/" + stem + ".csv");
    if (click_time != nullptr) click_time->before = TimeOfDayNow();
    Click("Button1");
    if (click_time != nullptr) click_time->after = TimeOfDayNow();
    EXPECT_EQ(Form().link.LinkState(), LiveStream);
    EXPECT_TRUE(Shown("Label20"));
    const std::vector<std::string> after = RecordedFiles(stem);
    std::vector<std::string> created;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(created));
    EXPECT_EQ(created.size(), 1u);
    return created.empty() ? std::string() : created.front();
  }

  // Waits until the files hold `count` lines together; returns each file's lines.
  static std::vector<std::vector<std::string>> WaitForLines(
      const std::vector<std::string>& files, std::size_t count,
      std::chrono::milliseconds timeout = kEventWait) {
    std::vector<std::vector<std::string>> lines;
    WaitUntil(
        [&] {
          lines.clear();
          std::size_t total = 0;
          for (const std::string& file : files) {
            lines.push_back(CrLfLines(ReadFile(file)));
            total += lines.back().size();
          }
          return total >= count;
        },
        timeout);
    return lines;
  }

  // The lines of a whole file, each of them ended by CR LF.
  static std::vector<std::string> FileLines(const std::string& file) {
    bool ended = false;
    std::vector<std::string> lines = CrLfLines(ReadFile(file), &ended);
    EXPECT_TRUE(ended) << file << " has a line without CR LF";
    return lines;
  }
};

TEST_F(RecordingEndToEndTest, EveryFrameSentIsALineOfTheFileInOrder) {
  // Three seconds at 5 ms; the stream then pauses until Stop.
  constexpr std::size_t kFrames = 600;
  const std::string log = FilesDir() + "/frames.log";
  StartSim({"--sampling", "A", "--stall", std::to_string(kFrames) + ":" + kLongStallMs,
            "--log-frames", log});
  StartProgram();
  ClickTime click_time;
  const std::string file = StartRecording("run", &click_time);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(TextOf("Label20"), FilesDir() + "/run");
  EXPECT_TRUE(OpenInThisProcess(file));
  ASSERT_FALSE(WaitForLines({file}, 1).front().empty());
  const std::string first_line_seen = TimeOfDayNow();
  WaitForLines({file}, kFrames);

  Click("Button2");
  EXPECT_FALSE(OpenInThisProcess(file));
  ASSERT_TRUE(WaitForReport());
  const std::vector<std::string> lines = FileLines(file);
  std::vector<RawSample> frames = ReadLoggedFrames(log);
  ASSERT_GE(frames.size(), kFrames);
  // The frames still on the line behind Stop are not recorded.
  frames.resize(kFrames);
  ExpectLinesAreFrames(lines, frames, 5);
  // The name carries the time of the click; the first line, the time its
  // sample came, which is not before the click and not after the line was seen.
  const std::string name = std::filesystem::path(file).stem().string();
  std::string time = name.substr(3);
  std::replace(time.begin(), time.end(), '_', ':');
  EXPECT_TRUE(Between(click_time.before, time, click_time.after))
      << name << " for a click from " << click_time.before << " to " << click_time.after;
  const std::optional<RecordedLine> first = ParseRecordedLine(lines.front());
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(Between(time, first->time, first_line_seen))
      << name << " / " << lines.front() << ", seen at " << first_line_seen;
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(RecordingEndToEndTest, AFileEndsWithTheLastFrameBeforeThePortWentAway) {
  constexpr std::size_t kFrames = 400;
  const std::string log = FilesDir() + "/frames.log";
  StartSim({"--vanish-after", std::to_string(kFrames), "--log-frames", log});
  StartProgram();
  const std::string file = StartRecording("run");
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  ASSERT_TRUE(Sim().WaitForExit(kEventWait).has_value());
  DrainEvents();
  EXPECT_TRUE(Shown("Button1"));
  // Closed, with every frame sent before the loss.
  EXPECT_FALSE(OpenInThisProcess(file));
  const std::string recorded = ReadFile(file);
  ExpectLinesAreFrames(FileLines(file), ReadLoggedFrames(log), 5);

  // The instrument comes back: a new start records into a new file, and the
  // closed one gets no more lines.
  Tick();
  const std::string log2 = FilesDir() + "/frames2.log";
  constexpr std::size_t kMoreFrames = 100;
  StartSim({"--stall", std::to_string(kMoreFrames) + ":" + kLongStallMs, "--log-frames", log2});
  const std::string file2 = StartRecording("run");
  ASSERT_FALSE(file2.empty());
  EXPECT_NE(file2, file);
  WaitForLines({file2}, kMoreFrames);
  Click("Button2");
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(ReadFile(file), recorded);
  std::vector<RawSample> frames = ReadLoggedFrames(log2);
  ASSERT_GE(frames.size(), kMoreFrames);
  frames.resize(kMoreFrames);
  ExpectLinesAreFrames(FileLines(file2), frames, 5);
  EXPECT_FALSE(OpenInThisProcess(file2));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("went away"), std::string::npos) << Errors()[0];
}

TEST_F(RecordingEndToEndTest, TenSecondFilesRollOverWithoutLosingAFrame) {
  // 20 ms: 500 lines make ten seconds; the stream pauses 100 lines into the
  // second file.
  constexpr std::size_t kFrames = 600;
  constexpr std::size_t kFileLines = 500;
  const std::string log = FilesDir() + "/frames.log";
  StartSim({"--sampling", "6", "--stall", std::to_string(kFrames) + ":" + kLongStallMs,
            "--log-frames", log});
  StartProgram();
  ASSERT_TRUE(Connect());
  Choose("ComboBox3", "10\xE7\xA7\x92");  // "10秒"
  const std::string first = StartRecording("roll");
  ASSERT_FALSE(first.empty());
  std::vector<std::string> files;
  ASSERT_TRUE(WaitUntil(
      [&] {
        files = RecordedFiles("roll");
        return files.size() == 2;
      },
      kRollOverWait));
  const std::string second = files[0] == first ? files[1] : files[0];
  WaitForLines({first, second}, kFrames, kRollOverWait);
  Click("Button2");
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(RecordedFiles("roll").size(), 2u);

  const std::vector<std::string> lines1 = FileLines(first);
  const std::vector<std::string> lines2 = FileLines(second);
  EXPECT_EQ(lines1.size(), kFileLines);
  std::vector<std::string> lines = lines1;
  lines.insert(lines.end(), lines2.begin(), lines2.end());
  std::vector<RawSample> frames = ReadLoggedFrames(log);
  ASSERT_GE(frames.size(), kFrames);
  frames.resize(kFrames);
  ExpectLinesAreFrames(lines, frames, 20);
  // The second file is named with the second of the first file's last line.
  const std::optional<RecordedLine> last = ParseRecordedLine(lines1.back());
  ASSERT_TRUE(last.has_value());
  std::string time = last->time;
  std::replace(time.begin(), time.end(), ':', '_');
  EXPECT_EQ(second, FilesDir() + "/roll" + time + ".csv");
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(RecordingEndToEndTest, ARecordedFileReplaysOnTheChart) {
  constexpr std::size_t kFrames = 300;
  StartSim({"--stall", std::to_string(kFrames) + ":" + kLongStallMs});
  StartProgram();
  const std::string file = StartRecording("run");
  ASSERT_FALSE(file.empty());
  WaitForLines({file}, kFrames);
  Click("Button2");
  ASSERT_TRUE(WaitForReport());
  const std::vector<std::string> lines = FileLines(file);
  ASSERT_EQ(lines.size(), kFrames);

  Dialogs().AnswerFile(file);
  Click("Button3");
  EXPECT_EQ(TextOf("Label20"), lines[0] + "  lines 1-300 of 300  " + file);
  // Line 0 is the title; each later line's values in G, read in single
  // precision, make its counts. The traces start from the zero line at
  // column 100.
  std::vector<TracePoint> points{{100, {0, 0, 0}}};
  std::vector<ScaledSample> replayed;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::optional<RecordedLine> line = ParseRecordedLine(lines[i]);
    ASSERT_TRUE(line.has_value()) << lines[i];
    ScaledSample counts{};
    for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
      const std::string& text = line->values[axis];
      const std::size_t start = text.find_first_not_of(' ');
      float g = 0.0F;
      ASSERT_EQ(std::from_chars(text.data() + start, text.data() + text.size(), g).ec, std::errc())
          << text;
      counts[axis] = static_cast<std::int32_t>(std::trunc(double{g} * kSimCountsPerG));
    }
    replayed.push_back(counts);
    points.push_back({static_cast<int>(i) / 5 + 100, {counts.begin(), counts.end()}});
  }
  // Every line is published: the extremes of all of them, the last one's values.
  const std::size_t n = replayed.size();
  EXPECT_EQ(StatsShown(), ExpectedStatsTexts(replayed, n, n - 1, n));
  // Five lines a column from column 100 on.
  const QImage chart = ChartShown();
  const TraceCheck traces = CheckTraces(chart, points);
  EXPECT_TRUE(traces.mismatches.empty())
      << traces.mismatches.size() << " pixels, first " << traces.mismatches.front();
  EXPECT_GT(traces.checked, static_cast<int>(kFrames) / 5);
  // The replay's grid pass wiped every column but the border's at 0.
  std::vector<int> traced = TraceColumns(chart);
  traced.erase(std::remove(traced.begin(), traced.end(), 0), traced.end());
  ASSERT_FALSE(traced.empty());
  EXPECT_EQ(traced.front(), 100);
  const int last_column = static_cast<int>(kFrames - 1) / 5 + 100;
  EXPECT_LE(traced.back(), last_column);
  EXPECT_GE(traced.back(), last_column - 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace varo::testing
