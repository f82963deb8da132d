#include "recording/log_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::TempFolder;
using testing::WriteFile;

struct Sample {
  std::int64_t line;
  std::int64_t time_ms;
  double x, y, z;
  bool has_fourth;
  std::int32_t fourth;
};

bool operator==(const Sample& a, const Sample& b) {
  return a.line == b.line && a.time_ms == b.time_ms && a.x == b.x && a.y == b.y && a.z == b.z &&
         a.has_fourth == b.has_fourth && a.fourth == b.fourth;
}

std::ostream& operator<<(std::ostream& out, const Sample& s) {
  return out << "{line " << s.line << ", " << s.time_ms << " ms, " << s.x << ", " << s.y << ", "
             << s.z << (s.has_fourth ? ", fourth " + std::to_string(s.fourth) : "") << "}";
}

// 2010-01-17 20:21:39.420 in milliseconds since 1970.
constexpr std::int64_t kJan17 = 1263759699420;
// Midnights of 2024-02-29, 2000-02-29 and 2025-12-31.
constexpr std::int64_t kLeapDay2024 = 1709164800000;
constexpr std::int64_t kLeapDay2000 = 951782400000;
constexpr std::int64_t kNewYearsEve2025 = 1767139200000;

TEST(LogReaderTest, ReadsEveryKindOfFileLineByLine) {
  struct Case {
    const char* name;
    std::string text;
    LogKind kind;
    bool converted;
    std::int32_t counts_per_g;
    std::int64_t first_ms_of_day;
    std::vector<Sample> samples;
    std::int64_t skipped;
  };
  const Case cases[] = {
      {"a recording",
       "10:23:45.000, -00.50,000.00,001.00\r\n10:23:45.005, -00.48,-00.02,001.00\r\n",
       LogKind::kRecording,
       false,
       0,
       37425000,
       {{1, 0, -0.5, 0, 1, false, 0}, {2, 5, -0.48, -0.02, 1, false, 0}},
       0},
      {"a recording across midnight, in 12-hour time",
       "11:59:59 PM.995, 000.50,-00.24,001.00\r\n12:00:00 AM.000, -128.00,-00.24,001.00\r\n",
       LogKind::kRecording,
       false,
       0,
       86399995,
       {{1, 0, 0.5, -0.24, 1, false, 0}, {2, 5, -128, -0.24, 1, false, 0}},
       0},
      {"12-hour times run from 1 to 12",
       "12:30:00 AM.000, 000.50,-00.24,001.00\r\n13:05:07 PM.010, 000.50,-00.24,001.00\r\n"
       "0:05:07 AM.020, 000.50,-00.24,001.00\r\n1:05:07 PM.030, 000.50,-00.24,001.00\r\n",
       LogKind::kRecording,
       false,
       0,
       1800000,
       {{1, 0, 0.5, -0.24, 1, false, 0}, {4, 47107030 - 1800000, 0.5, -0.24, 1, false, 0}},
       2},
      // The instrument counts in signed bytes, and its smallest 1 G is one
      // count: no recording holds a value below -128 G or above 127 G.
      {"values the instrument cannot give are damaged lines",
       "10:00:00.000, 127.00,-128.00,000.00\r\n10:00:00.010, 127.01,000.00,000.00\r\n"
       "10:00:00.020, 000.00,-128.01,000.00\r\n10:00:00.030, 1016.00,000.00,000.00\r\n"
       "10:00:00.040, 000.00,000.00,1111111111111111111111111111111111111111.00\r\n",
       LogKind::kRecording,
       false,
       0,
       36000000,
       {{1, 0, 127, -128, 0, false, 0}},
       4},
      {"counts the instrument cannot give are damaged lines",
       "@1G=001\r\n2010/01/17 20:21:39.420,0127,-128,0000,-17.8\r\n"
       "2010/01/17 20:21:39.420,0128,0000,0000,-17.8\r\n"
       "2010/01/17 20:21:39.420,0000,-129,0000,-17.8\r\n"
       "2010/01/17 20:21:39.420,0000,0000,999999999,-17.8\r\n",
       LogKind::kSavedLog,
       false,
       1,
       0,
       {{2, kJan17, 127, -128, 0, true, -17}},
       3},
      {"converted values beyond the instrument's, or beyond any float, are damaged rows",
       "seconds,time,x_g,y_g,z_g\r\n0.000,10:00:00.000,127,-128,0\r\n"
       "0.010,10:00:00.010,1e39,0,0\r\n0.020,10:00:00.020,0,-3.4e38,0\r\n"
       "0.030,10:00:00.030,0,0,127.001\r\n0.040,10:00:00.040,-1.28e2,0,0\r\n",
       LogKind::kRecording,
       true,
       0,
       36000000,
       {{2, 0, 127, -128, 0, false, 0}, {6, 40, -128, 0, 0, false, 0}},
       3},
      {"dates that no calendar has are damaged lines",
       "@1G=050\r\n2024/02/29 00:00:00.000,0000,0000,0050,000.0\r\n"
       "2025/02/29 00:00:00.000,0000,0000,0050,000.0\r\n"
       "2000/02/29 00:00:00.000,0000,0000,0050,000.0\r\n"
       "2100/02/29 00:00:00.000,0000,0000,0050,000.0\r\n"
       "2025/02/30 10:00:00.000,0000,0000,0050,000.0\r\n"
       "2025/04/31 10:00:00.000,0000,0000,0050,000.0\r\n"
       "2025/12/31 00:00:00.000,0000,0000,0050,000.0\r\n",
       LogKind::kSavedLog,
       false,
       50,
       0,
       {{2, kLeapDay2024, 0, 0, 1, true, 0},
        {4, kLeapDay2000, 0, 0, 1, true, 0},
        {8, kNewYearsEve2025, 0, 0, 1, true, 0}},
       4},
      {"converted dates that no calendar has are damaged rows",
       "time,x_g,y_g,z_g,fourth,flag\r\n2024-02-29T00:00:00.000,0,0,1,0,0\r\n"
       "2025-02-29T00:00:00.000,0,0,1,0,0\r\n2100-02-29T00:00:00.000,0,0,1,0,0\r\n"
       "2025-02-30T10:00:00.000,0,0,1,0,0\r\n",
       LogKind::kSavedLog,
       true,
       0,
       0,
       {{2, kLeapDay2024, 0, 0, 1, true, 0}},
       3},
      {"a saved log at its own 1 G",
       "@1G=040\r\n2010/01/17 20:21:39.420,-112,-085,0050,-17.8\r\n"
       "2010/01/18 20:21:39.420,0001,0000,0040,025.2\r\n",
       LogKind::kSavedLog,
       false,
       40,
       0,
       {{2, kJan17, -2.8, -2.125, 1.25, true, -17}, {3, kJan17 + 86400000, 0.025, 0, 1, true, 25}},
       0},
      {"damaged lines are passed over and counted",
       "@1G=050\r\n2010/01/17 20:2\r\n2010/00/17 20:21:39.420,-112,-085,-051,-17.8\r\n"
       "10:23:45.000, -00.50,000.00,001.00\r\n\r\n"
       "2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n",
       LogKind::kSavedLog,
       false,
       50,
       0,
       {{6, kJan17, -2.24, -1.7, -1.02, true, -17}},
       4},
      {"a damaged recording line, and one whose time is of another form",
       "10:00:00.000, 000.50,-00.24,001.00\r\n10:00:00.005, 000.5\r\n"
       "vorm. 10:00:00.010, 000.50,-00.24,001.00\r\n10:00:00.015, 000.50,-00.24,001.00\r\n",
       LogKind::kRecording,
       false,
       0,
       36000000,
       {{1, 0, 0.5, -0.24, 1, false, 0}, {4, 15, 0.5, -0.24, 1, false, 0}},
       2},
      {"a converted recording, its time quoted",
       "seconds,time,x_g,y_g,z_g\r\n0.000,\"10,23,45.000\",-0.50,0.00,1.00\r\n"
       "86400.005,10:23:45.005,-0.48,-0.02,1.00\r\nbad,10:23:45.010,0,0,0\r\n"
       "0.015,10:23:45.015,nan,0,inf\r\n",
       LogKind::kRecording,
       true,
       0,
       37425000,
       {{2, 0, -0.5, 0, 1, false, 0}, {3, 86400005, -0.48, -0.02, 1, false, 0}},
       2},
      // As the recording it came from reads: an hour back is -3599.5 s.
      {"a converted recording whose clock was set back",
       "seconds,time,x_g,y_g,z_g\r\n0.000,10:00:00.000,0.50,-0.24,1.00\r\n"
       "-3599.500,9:00:00.500,0.50,-0.24,1.00\r\n",
       LogKind::kRecording,
       true,
       0,
       36000000,
       {{2, 0, 0.5, -0.24, 1, false, 0}, {3, -3599500, 0.5, -0.24, 1, false, 0}},
       0},
      {"converted recording rows with a field too many are damaged",
       "seconds,time,x_g,y_g,z_g\r\n0.000,10:00:00.000,0.50,-0.24,1.00\r\n"
       "0.010,10:00:00.010,0.50,-0.24,1.00,1.00\r\n0.020,10:00:00.020,0.50,-0.24,1.00,\r\n"
       "0.030,\"10:00:00.030\",0.50,-0.24,1.00,\"x\"\r\n",
       LogKind::kRecording,
       true,
       0,
       36000000,
       {{2, 0, 0.5, -0.24, 1, false, 0}},
       3},
      {"converted saved log rows with a field too many are damaged",
       "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8\r\n"
       "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8,9\r\n"
       "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8,\r\n"
       "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,\",\",\"x\"\r\n",
       LogKind::kSavedLog,
       true,
       0,
       0,
       {{2, kJan17, -2.24, -1.7, -1.02, true, -17}},
       3},
      {"a converted saved log",
       "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8\r\n"
       "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,\",\"\r\n"
       "2010-01-17 20:21:39.420,-2.24,-1.70,-1.02,-17,8\r\n",
       LogKind::kSavedLog,
       true,
       0,
       0,
       {{2, kJan17, -2.24, -1.7, -1.02, true, -17}, {3, kJan17, -2.24, -1.7, -1.02, true, -17}},
       1},
      {"a header alone", "@1G=050\r\n", LogKind::kSavedLog, false, 50, 0, {}, 0},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "log.csv", c.text);
    LogReader reader(folder / "log.csv");
    EXPECT_EQ(reader.Kind(), c.kind);
    EXPECT_EQ(reader.Converted(), c.converted);
    EXPECT_EQ(reader.CountsPerG(), c.counts_per_g);
    EXPECT_EQ(reader.FirstMsOfDay(), c.first_ms_of_day);
    std::vector<Sample> samples;
    LogSample s;
    while (reader.Next(s)) {
      samples.push_back({s.line, s.time_ms, s.g[0], s.g[1], s.g[2], s.has_fourth, s.fourth});
    }
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(reader.Skipped(), c.skipped);
  }
}

TEST(LogReaderTest, KeepsTheTextsOfALineAsWritten) {
  TempFolder folder;
  WriteFile(folder / "live.csv", "1:05:07 PM.160, -00.50,000.00,001.00\r\n");
  WriteFile(folder / "saved.csv", "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,0050,-17.8\r\n");
  LogSample s;
  LogReader live(folder / "live.csv");
  ASSERT_TRUE(live.Next(s));
  EXPECT_EQ(s.time_text, "1:05:07 PM.160");
  EXPECT_EQ(s.g_text[0], "-00.50");
  EXPECT_EQ(s.g_text[2], "001.00");
  LogReader saved(folder / "saved.csv");
  ASSERT_TRUE(saved.Next(s));
  EXPECT_EQ(s.time_text, "2010/01/17 20:21:39.420");
  EXPECT_EQ(s.g_text[1], "-085");
  EXPECT_EQ(s.counts[0], -112);
  EXPECT_EQ(s.counts[2], 50);
  EXPECT_EQ(s.flag, '8');
}

TEST(LogReaderTest, AZeroByteAfterTheFirstLineEndsTheLines) {
  TempFolder folder;
  WriteFile(folder / "log.csv", std::string("10:23:45.000, -00.50,000.00,001.00\r\n\0\0\0\0", 40));
  LogReader reader(folder / "log.csv");
  LogSample s;
  EXPECT_TRUE(reader.Next(s));
  EXPECT_FALSE(reader.Next(s));
  EXPECT_TRUE(reader.EndedAtZeroByte());
  EXPECT_EQ(reader.Skipped(), 0);
}

TEST(LogReaderTest, WhatIsNoLogIsRefusedWithItsReason) {
  TempFolder folder;
  std::string bytes;
  for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
  WriteFile(folder / "empty.csv", "");
  WriteFile(folder / "picture.bin", bytes);
  WriteFile(folder / "zeros.bin", std::string("PK\3\4\0\0\0\r\n", 9));
  WriteFile(folder / "prices.csv", "Date,Open,High,Low,Close\r\n2010-01-17,1,2,3,4\r\n");
  WriteFile(folder / "scale.csv", "@1G=000\r\n");
  WriteFile(folder / "long.csv", std::string(5000, '1') + ", 000.50,-00.24,001.00\r\n");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {folder / "empty.csv", "is empty: neither a recording nor a saved log"},
      {folder / "picture.bin", "is neither a recording nor a saved log of varo-chart: its first"},
      {folder / "zeros.bin", "is no text: it holds a zero byte in its first line"},
      {folder / "prices.csv", "its first line \"Date,Open,High,Low,Close\""},
      {folder / "scale.csv", "gives no 1 G above 0"},
      {folder / "long.csv", "is neither a recording nor a saved log"},
      {folder.Path(), "Is a directory"},
      {folder / "pipe", "It is a named pipe, not a regular file."},
  };
  for (const auto& c : cases) {
    try {
      LogReader reader(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const PlatformError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace varo
