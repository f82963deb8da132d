// The stored log end to end: every record varo-sim holds arrives, however its
// bytes are cut into events, is dated across the new year, saved as the
// program's CSV file and replayed on the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/doubles/test_files.h"
#include "tests/e2e/e2e_fixture.h"

namespace varo::testing {
namespace {

// Enough records for the download to run across 500 of the chart's columns
// and the statistics to be published twice before its end.
constexpr int kRecordCount = 500;
constexpr int kChartWidth = 640;
// The download publishes its statistics every 200 records.
constexpr int kPublishRecords = 200;
constexpr char kScaleLine[] = "@1G=050";

// One stored record as the test makes it: its time stamp's fields, the
// hundredths its last two digits give, and its four values.
struct StoredRecord {
  int year, month, day, hour, minute, second, sixteenths, hundredths;
  int x, y, z, fourth;
};

// A minute of the last hour of 2026, as the simulator counts time (UTC).
std::time_t LastHourOf2026(int minute) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = minute;
  return ::timegm(&t);
}

std::tm Calendar(std::time_t at) {
  std::tm t{};
  ::gmtime_r(&at, &t);
  return t;
}

// Records three seconds apart from the last minutes of 2026 into 2027. Each
// value keeps to a band of rows of its own (X 60..127, the fourth value 25..45,
// Y -20..20, Z -60..-128), so that no trace crosses another on the chart.
std::vector<StoredRecord> MakeRecords() {
  std::vector<StoredRecord> records;
  const std::time_t first = LastHourOf2026(50);
  for (int i = 0; i < kRecordCount; ++i) {
    const std::tm t = Calendar(first + static_cast<std::time_t>(i) * 3);
    records.push_back(StoredRecord{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                                   t.tm_sec, i % 16, i * 37 % 100, 60 + i * 13 % 68,
                                   -20 + i * 7 % 41, -60 - i * 11 % 69, 25 + i * 5 % 21});
  }
  return records;
}

// The record's 18 hexadecimal digits as the instrument sends them.
std::string RecordText(const StoredRecord& r) {
  const int bytes[9] = {r.month << 4 | r.day >> 3,
                        (r.day & 7) << 5 | r.hour,
                        r.minute << 2 | r.second >> 4,
                        (r.second & 15) << 4 | r.sixteenths,
                        r.x & 0xFF,
                        r.y & 0xFF,
                        r.z & 0xFF,
                        r.fourth & 0xFF,
                        r.hundredths};
  std::string text;
  for (const int byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(byte));
    text += digits;
  }
  return text;
}

// The dated line the window makes of it; the flag is the sixteenths digit.
std::string RecordLine(const StoredRecord& r) {
  char line[96];
  std::snprintf(line, sizeof line, "%04d/%02d/%02d %02d:%02d:%02d.%02d0,%04d,%04d,%04d,%03d.%X",
                r.year, r.month, r.day, r.hour, r.minute, r.second, r.hundredths, r.x, r.y, r.z,
                r.fourth, static_cast<unsigned>(r.sixteenths));
  return line;
}

std::string SavedLog(const std::vector<std::string>& lines) {
  std::string text = std::string(kScaleLine) + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class DownloadEndToEndTest : public EndToEndTest {
 protected:
  const std::vector<StoredRecord> records_ = MakeRecords();

  // The test's records as a file for the simulator's --records-file.
  std::string RecordsFile() {
    std::string path = FilesDir() + "/records.txt";
    std::string text;
    for (const StoredRecord& r : records_) text += RecordText(r) + "\n";
    WriteFile(path, text);
    return path;
  }

  std::vector<std::string> ExpectedLines() const {
    std::vector<std::string> lines;
    for (const StoredRecord& r : records_) lines.push_back(RecordLine(r));
    return lines;
  }

  // A click on "RECCNT=", then the wait until "Save" shows that the download
  // has ended.
  void Download() {
    ASSERT_TRUE(WaitForPortClosed());
    Click("Label6");
    ASSERT_EQ(Form().link.LinkState(), DownloadHeader);
    EXPECT_TRUE(Shown("Label22"));
    ASSERT_TRUE(WaitUntil([this] { return Shown("Button5"); }, kPiecesWait));
    EXPECT_FALSE(Shown("Label22"));
    EXPECT_EQ(Form().link.LinkState(), Idle);
  }

  // "Save", answered with name in the test's folder; returns the file's path.
  std::string Save(const std::string& name) {
    std::string path = FilesDir() + "/" + name;
    Dialogs().AnswerFile(path);
    Click("Button5");
    EXPECT_FALSE(Shown("Button5"));
    return path;
  }

  // The records' X, Y and Z.
  std::vector<ScaledSample> Samples() const {
    std::vector<ScaledSample> samples;
    for (const StoredRecord& r : records_) samples.push_back({r.x, r.y, r.z});
    return samples;
  }
};

struct ChunkCase {
  const char* name;
  const char* chunks;
  bool paced;  // at the line's own rate, or as fast as the terminal takes the bytes
};

void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

// 21, 41 and 61 bytes leave one byte behind whole records in the middle of
// the transfer; 7 cuts every record apart; 1000 brings 50 records an event.
const ChunkCase kChunkCases[] = {
    {"In21ByteEventsAtTheLineRate", "21", true},
    {"In7ByteEvents", "7", false},
    {"In41ByteEvents", "41", false},
    {"In61ByteEvents", "61", false},
    {"In1000ByteEvents", "1000", false},
    {"InEventsOfChangingSize", "7,41,61,1000,21", false},
};

class DownloadChunksEndToEndTest : public DownloadEndToEndTest,
                                   public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(DownloadChunksEndToEndTest, EveryStoredRecordArrivesAndIsSaved) {
  const ChunkCase& c = GetParam();
  std::vector<std::string> args = {"--records-file", RecordsFile(), "--chunks", c.chunks};
  if (!c.paced) args.emplace_back("--unpaced");
  StartSim(args);
  StartProgram();
  ASSERT_TRUE(Connect());
  EXPECT_EQ(TextOf("Label6"), "RECCNT=" + std::to_string(kRecordCount));
  Download();
  EXPECT_FALSE(Port().IsOpen());

  // Published after records 200 and 400, and at the end for the last 100.
  EXPECT_EQ(StatsShown(), ExpectedStatsTexts(Samples(), kRecordCount,
                                             std::size_t{2} * kPublishRecords, kRecordCount));
  // Record i (from 0) at column i * 640 / 500; the first, at column 0, draws
  // nothing, so the traces start from the zero line there.
  std::vector<TracePoint> points{{0, {0, 0, 0, 0}}};
  for (int i = 1; i < kRecordCount; ++i) {
    const StoredRecord& r = records_[static_cast<std::size_t>(i)];
    points.push_back({i * kChartWidth / kRecordCount, {r.x, r.y, r.z, r.fourth}});
  }
  const TraceCheck traces = CheckTraces(ChartShown(), points, 1);
  EXPECT_TRUE(traces.mismatches.empty())
      << traces.mismatches.size() << " pixels, first " << traces.mismatches.front();
  EXPECT_EQ(traces.checked, 4 * (kRecordCount - 2));

  const std::string saved = Save("log.csv");
  EXPECT_EQ(ReadFile(saved), SavedLog(ExpectedLines()));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Chunks, DownloadChunksEndToEndTest, ::testing::ValuesIn(kChunkCases),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(DownloadEndToEndTest, ADownloadAcrossTheNewYearDatesEachRecordInItsYear) {
  // The simulator's own records, one a minute, half of them before 2027.
  constexpr int kRecords = 100;
  StartSim({"--new-year", "--records", std::to_string(kRecords), "--unpaced"});
  StartProgram();
  ASSERT_TRUE(Connect());
  Download();
  const std::string first = ReadFile(Save("first.csv"));
  bool ended = false;
  const std::vector<std::string> lines = CrLfLines(first, &ended);
  EXPECT_TRUE(ended);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRecords) + 1);
  EXPECT_EQ(lines[0], kScaleLine);
  std::time_t at = LastHourOf2026(10);
  for (int i = 1; i <= kRecords; ++i, at += 60) {
    const std::tm t = Calendar(at);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.000,", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    const std::string& line = lines[static_cast<std::size_t>(i)];
    EXPECT_EQ(line.rfind(stamp, 0), 0u) << "line " << i << ": " << line;
    int x = 0;
    int y = 0;
    int z = 0;
    int fourth = 0;
    char flag = 0;
    EXPECT_EQ(std::sscanf(line.c_str() + 24, "%d,%d,%d,%d.%c", &x, &y, &z, &fourth, &flag), 5)
        << line;
  }
  EXPECT_EQ(lines[kRecords / 2 + 1].rfind("2027/01/01 00:00:00.000,", 0), 0u);

  // Without a report between them, the same memory downloaded again is dated
  // the same: each download starts from the report's year.
  Download();
  EXPECT_EQ(ReadFile(Save("second.csv")), first);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DownloadEndToEndTest, ADownloadStartedFromLiveModeGetsEveryRecord) {
  // At 1 ms the line cannot carry every frame, so the instrument's output queue
  // is full of frames when "D" comes; they reach the program ahead of the
  // download.
  const std::string log = FilesDir() + "/frames.log";
  StartSim({"--records-file", RecordsFile(), "--sampling", "C", "--log-frames", log});
  StartProgram();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(WaitForPortClosed());
  Dialogs().AnswerFile(FilesDir() + "/run.csv");
  Click("Button1");
  ASSERT_EQ(Form().link.LinkState(), LiveStream);
  ASSERT_TRUE(WaitUntil([&] { return ReadLoggedFrames(log).size() >= 200; }));

  Click("Label6");
  // Live mode has ended with the download's start, and its recording with it.
  EXPECT_TRUE(Shown("Button1"));
  EXPECT_FALSE(Shown("Button2"));
  EXPECT_FALSE(Shown("TrackBar1"));
  for (const auto& entry : std::filesystem::directory_iterator(FilesDir())) {
    if (entry.path().extension() == ".csv") {
      EXPECT_FALSE(OpenInThisProcess(entry.path()));
    }
  }
  ASSERT_TRUE(WaitUntil([this] { return Shown("Button5"); }, kPiecesWait));
  EXPECT_EQ(ReadFile(Save("log.csv")), SavedLog(ExpectedLines()));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(DownloadEndToEndTest, ASavedLogReplaysItsRecordsOnTheChart) {
  StartSim({"--records-file", RecordsFile(), "--unpaced"});
  StartProgram();
  ASSERT_TRUE(Connect());
  Download();
  const std::string saved = Save("log.csv");

  Dialogs().AnswerFile(saved);
  Click("Button3");
  const std::string text = ReadFile(saved);
  const auto count = std::count(text.begin(), text.end(), '\n');
  EXPECT_EQ(TextOf("Label20"), std::string(kScaleLine) + "  lines 1-" + std::to_string(count) +
                                   " of " + std::to_string(count) + "  " + saved);
  EXPECT_TRUE(Shown("Label20"));
  // Every line is published: the extremes of all records, the last one's values.
  EXPECT_EQ(StatsShown(),
            ExpectedStatsTexts(Samples(), kRecordCount, kRecordCount - 1, kRecordCount));
  // The counts at the log's own 1 G, five lines a column from column 100 on.
  std::vector<TracePoint> points{{100, {0, 0, 0}}};
  for (int i = 1; i <= kRecordCount; ++i) {
    const StoredRecord& r = records_[static_cast<std::size_t>(i - 1)];
    points.push_back({i / 5 + 100, {r.x, r.y, r.z}});
  }
  const QImage chart = ChartShown();
  const TraceCheck traces = CheckTraces(chart, points);
  EXPECT_TRUE(traces.mismatches.empty())
      << traces.mismatches.size() << " pixels, first " << traces.mismatches.front();
  EXPECT_EQ(traces.checked, 3 * (kRecordCount - 1));
  // The grid pass wiped every column but the border's at 0.
  std::vector<int> traced = TraceColumns(chart);
  traced.erase(std::remove(traced.begin(), traced.end(), 0), traced.end());
  ASSERT_FALSE(traced.empty());
  EXPECT_EQ(traced.front(), 100);
  EXPECT_EQ(traced.back(), kRecordCount / 5 + 100);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace varo::testing
