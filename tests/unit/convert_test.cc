#include "cli/convert.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/platform_error.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

StringList ListOf(std::initializer_list<std::string> lines) {
  StringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

std::vector<std::string> Rows(const std::string& csv) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < csv.size()) {
    const std::size_t end = csv.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a row without CR LF";
    if (end == std::string::npos) break;
    rows.push_back(csv.substr(start, end - start));
    start = end + 2;
  }
  return rows;
}

std::string Message(const StringList& lines) {
  try {
    ConvertLog(lines, "in.csv");
  } catch (const PlatformError& error) {
    return error.what();
  }
  return "no error";
}

TEST(ConvertTest, TheRecordedFilesConvertToTheirHandCheckedRows) {
  TempFolder folder;
  SystemFiles files;
  const std::string recording = std::string(VARO_TEST_DATA) + "/live_recording.csv";
  const ConvertedLog live = ConvertFile(recording, folder / "live.csv", false, files);
  EXPECT_EQ(live.kind, LogKind::kRecording);
  EXPECT_EQ(live.rows, 205);
  EXPECT_EQ(live.skipped, 0);
  const std::vector<std::string> live_rows = Rows(ReadFile(folder / "live.csv"));
  ASSERT_EQ(live_rows.size(), 206U);
  EXPECT_EQ(live_rows[0], "seconds,time,x_g,y_g,z_g");
  EXPECT_EQ(live_rows[1], "0.000,10:23:45.000,-0.50,0.00,1.00");
  EXPECT_EQ(live_rows[2], "0.005,10:23:45.005,-0.48,-0.02,1.00");
  EXPECT_EQ(live_rows[205], "1.020,10:23:46.020,-0.42,-0.48,1.00");

  const std::string saved = std::string(VARO_TEST_DATA) + "/saved_log.csv";
  const ConvertedLog log = ConvertFile(saved, folder / "saved.csv", false, files);
  EXPECT_EQ(log.kind, LogKind::kSavedLog);
  EXPECT_EQ(log.rows, 3);
  EXPECT_EQ(Rows(ReadFile(folder / "saved.csv")),
            (std::vector<std::string>{"time,x_g,y_g,z_g,fourth,flag",
                                      "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8",
                                      "2010-12-31T23:59:58.130,0.10,-0.06,1.00,25,2",
                                      "2011-01-01T00:00:01.450,0.00,0.00,1.00,25,0"}));
}

TEST(ConvertTest, RecordingSecondsCountFromTheFirstLineAcrossMidnight) {
  struct Case {
    const char* name;
    std::vector<std::string> times;  // the time texts with their milliseconds
    std::vector<std::string> seconds;
  };
  const Case cases[] = {
      {"24-hour", {"23:59:59.995", "0:00:00.000", "0:00:01.250"}, {"0.000", "0.005", "1.255"}},
      {"12-hour",
       {"11:59:59 PM.995", "12:00:00 AM.000", "12:00:00 PM.000"},
       {"0.000", "0.005", "43200.005"}},
      {"12-hour without a blank, small letters",
       {"9:05:07am.100", "1:05:07pm.100"},
       {"0.000", "14400.000"}},
      {"another separator", {"23.59.59.990", "00.00.00.010"}, {"0.000", "0.020"}},
      {"a clock set back an hour is no new day",
       {"10:00:00.000", "9:00:00.500"},
       {"0.000", "-3599.500"}},
  };
  for (const Case& c : cases) {
    StringList lines;
    for (const std::string& time : c.times) lines.Add(time + ", 000.50,-00.24,001.00");
    const ConvertedLog log = ConvertLog(lines, "in.csv");
    const std::vector<std::string> rows = Rows(log.csv);
    ASSERT_EQ(rows.size(), c.seconds.size() + 1) << c.name;
    for (std::size_t i = 0; i < c.seconds.size(); ++i) {
      EXPECT_EQ(rows[i + 1], c.seconds[i] + "," + c.times[i] + ",0.50,-0.24,1.00") << c.name;
    }
  }
}

TEST(ConvertTest, SavedLogValuesAreItsCountsOverItsOwnOneG) {
  struct Case {
    const char* scale;
    const char* row;
  };
  // -112, -085, 0050 counts.
  const Case cases[] = {
      {"@1G=050", "-2.24,-1.70,1.00"}, {"@1G=100", "-1.12,-0.85,0.50"},
      {"@1G=002", "-56.0,-42.5,25.0"}, {"@1G=040", "-2.800,-2.125,1.250"},
      {"@1G=001", "-112,-85,50"},      {"@1G=003", "-37.333333,-28.333333,16.666667"},
  };
  for (const Case& c : cases) {
    const ConvertedLog log =
        ConvertLog(ListOf({c.scale, "2010/01/17 20:21:39.420,-112,-085,0050,-17.8"}), "in.csv");
    EXPECT_EQ(Rows(log.csv).at(1), std::string("2010-01-17T20:21:39.420,") + c.row + ",-17,8")
        << c.scale;
  }
}

// A field holding a quote or a comma is written in quotes, each quote
// doubled, so that the CSV keeps its columns; read back, it is as it was.
TEST(ConvertTest, AFieldHoldingAQuoteOrACommaIsQuotedAndReadsBackAsWritten) {
  struct Case {
    const char* name;
    std::string text;
    std::string row;
    std::string time_text;  // as read back
    char flag;
  };
  const Case cases[] = {
      {"a saved log's flag that is a quote",
       "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.\"\r\n",
       R"(2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,"""")", "2010-01-17T20:21:39.420", '"'},
      {"a time of day with quotes between", "10\"23\"45.000, 000.50,-00.24,001.00\r\n",
       R"(0.000,"10""23""45.000",0.50,-0.24,1.00)", R"(10"23"45.000)", 0},
      {"a time of day with commas between", "10,23,45.000, 000.50,-00.24,001.00\r\n",
       R"(0.000,"10,23,45.000",0.50,-0.24,1.00)", "10,23,45.000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    SystemFiles files;
    WriteFile(folder / "log.csv", c.text);
    const ConvertedLog log = ConvertFile(folder / "log.csv", folder / "out.csv", false, files);
    EXPECT_EQ(log.rows, 1);
    EXPECT_EQ(Rows(ReadFile(folder / "out.csv")).at(1), c.row);
    LogReader back(folder / "out.csv");
    LogSample sample;
    const bool read = back.Next(sample);
    EXPECT_TRUE(read);
    if (!read) continue;
    EXPECT_EQ(sample.time_text, c.time_text);
    EXPECT_EQ(sample.flag, c.flag);
    EXPECT_FALSE(back.Next(sample));
    EXPECT_EQ(back.Skipped(), 0);
  }
}

TEST(ConvertTest, DamagedLinesAreLeftOutAndCounted) {
  const ConvertedLog log =
      ConvertLog(ListOf({"@1G=050", "2010/01/17 20:21:39.420,-112,-085,-051,-17.8",
                         "2010/01/17 20:2", "2010/00/17 20:21:39.420,-112,-085,-051,-17.8",
                         "2010/01/17 20:21:39.420,-112,-0x5,-051,-17.8", "",
                         "2010/01/17 20:21:40.420,0001,0002,0003,001.0"}),
                 "in.csv");
  EXPECT_EQ(log.rows, 2);
  EXPECT_EQ(log.skipped, 4);
  EXPECT_EQ(Rows(log.csv),
            (std::vector<std::string>{"time,x_g,y_g,z_g,fourth,flag",
                                      "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8",
                                      "2010-01-17T20:21:40.420,0.02,0.04,0.06,1,0"}));

  const ConvertedLog live = ConvertLog(
      ListOf({"10:00:00.000, 000.50,-00.24,001.00", "10:00:00.005, 000.5",
              "vorm. 10:00:00.010, 000.50,-00.24,001.00", "10:00:00.015, 000.50,-00.24,001.00"}),
      "in.csv");
  EXPECT_EQ(live.rows, 2);
  EXPECT_EQ(live.skipped, 2);
  EXPECT_EQ(Rows(live.csv).back(), "0.015,10:00:00.015,0.50,-0.24,1.00");
}

TEST(ConvertTest, WhatIsNeitherKindIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    StringList lines;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "\"in.csv\" is empty"},
      {"another program's lines", ListOf({"Date,Open,High,Low,Close", "2010-01-17,1,2,3,4"}),
       "\"in.csv\" is neither a recording nor a saved log of varo-chart: its first line "
       "\"Date,Open,High,Low,Close\""},
      {"binary", ListOf({std::string("\x89PNG\x1a\x01", 6)}), "its first line \"?PNG??\""},
      {"no 1 G", ListOf({"@1G=abc", "2010/01/17 20:21:39.420,-112,-085,-051,-17.8"}),
       "gives no 1 G above 0"},
      {"a 1 G of 0", ListOf({"@1G=000"}), "gives no 1 G above 0"},
      {"a time of day of another form", ListOf({"vorm. 10:05:07.100, 000.50,-00.24,001.00"}),
       "time of day \"vorm. 10:05:07\" is not hours, minutes and seconds"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Message(c.lines).find(c.message), std::string::npos)
        << c.name << ": " << Message(c.lines);
  }
}

TEST(ConvertTest, FilesThatCannotBeReadAreRefused) {
  TempFolder folder;
  SystemFiles files;
  std::string bytes;
  for (int i = 1; i < 256; ++i) bytes += static_cast<char>(i);
  WriteFile(folder / "picture.bin", bytes);
  EXPECT_THROW(ConvertFile(folder / "picture.bin", folder / "out.csv", false, files),
               PlatformError);
  EXPECT_THROW(ConvertFile(folder.Path(), folder / "out.csv", false, files), PlatformError);
  EXPECT_THROW(ConvertFile(folder / "missing.csv", folder / "out.csv", false, files),
               PlatformError);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.bin"});
}

TEST(ConvertTest, AnExistingFileIsReplacedOnlyWhenForcedAndNeverTheOneRead) {
  TempFolder folder;
  SystemFiles files;
  const std::string from = folder / "log.csv";
  const std::string log_text = "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n";
  WriteFile(from, log_text);
  WriteFile(folder / "log-converted.csv", "kept");

  EXPECT_THROW(ConvertFile(from, "", false, files), PlatformError);
  EXPECT_EQ(ReadFile(folder / "log-converted.csv"), "kept");

  ConvertFile(from, "", true, files);
  EXPECT_EQ(Rows(ReadFile(folder / "log-converted.csv")).at(1),
            "2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8");

  EXPECT_THROW(ConvertFile(from, from, true, files), PlatformError);
  EXPECT_THROW(ConvertFile(from, folder.Path() + "/./log.csv", true, files), PlatformError);
  EXPECT_EQ(ReadFile(from), log_text);
}

TEST(ConvertTest, TheConvertedNameSitsBesideTheFile) {
  EXPECT_EQ(ConvertedName("run/REAL_LOG.csv"), "run/REAL_LOG-converted.csv");
  EXPECT_EQ(ConvertedName("run/REAL_LOG.CSV"), "run/REAL_LOG-converted.csv");
  EXPECT_EQ(ConvertedName("run/log"), "run/log-converted.csv");
  EXPECT_EQ(ConvertedName(".csv"), ".csv-converted.csv");
}

}  // namespace
}  // namespace varo
