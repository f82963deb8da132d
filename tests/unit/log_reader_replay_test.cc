// The log reader as the window's replay reads: every line a sample, in counts
// at the window's 1 G.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "platform/string_list.h"
#include "recording/log_reader.h"
#include "recording/record_line.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

struct Step {
  std::string line;
  ScaledSample sample;
};

struct Case {
  const char* name;
  std::string first_line;
  std::int32_t counts_per_g;
  std::vector<Step> steps;  // read one after the other by one reader
};

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// The sample the replay draws of one line.
ScaledSample Next(LogLineReader& reader, std::string_view line) {
  LogSample sample;
  EXPECT_TRUE(reader.Read(line, 0, sample)) << line;
  return {sample.counts[kAxisX], sample.counts[kAxisY], sample.counts[kAxisZ]};
}

TEST(LogReaderReplayTest, LinesGiveTheirSamplesInCountsAtTheWindowsScale) {
  const Case cases[] = {
      {"the fixed layout",
       "title",
       50,
       {{"120, 000.50,-00.24,001.00", {25, -11, 50}},
        {"121, 000.58,-00.58,-01.00", {28, -28, -50}},
        {"122,1,2,3", {50, 100, 150}}}},
      {"real-time lines",
       "9:05:07.100, 001.25,-00.50,000.98",
       50,
       {{"9:05:07.120, 001.25,-00.50,000.98", {62, -25, 49}},
        {"10:05:07.140, 000.50,-00.24,001.00", {25, -11, 50}},
        {"1:05:07 PM.160, -01.00,002.00,1016.00", {-50, 100, 50800}},
        // Single precision loses a count where the decimal has no exact binary form.
        {"13.05.07.180, 000.02,000.04,000.06", {0, 1, 2}}}},
      {"a saved download at its own 1 G",
       "@1G=050",
       50,
       {{"2010/01/17 20:21:39.420,-112,-085,-051,-17.8", {-112, -85, -51}},
        {"2010/01/17 20:21:40.420,+012,000,127,-17.8", {12, 0, 127}}}},
      {"a saved download at another 1 G",
       "@1G=100",
       50,
       {{"2010/01/17 20:21:39.420,-112,-085,-051,-17.8", {-56, -42, -25}}}},
      {"a saved download scaled up",
       "@1G=050",
       127,
       {{"2010/01/17 20:21:39.420,-112,-085,-051,-17.8", {-284, -215, -129}}}},
      {"a download whose 1 G is 0 keeps its counts",
       "@1G=000",
       50,
       {{"2010/01/17 20:21:39.420,-112,-085,-051,-17.8", {-112, -85, -51}}}},
      {"a download whose 1 G is no number keeps its counts",
       "@1G=abc",
       50,
       {{"2010/01/17 20:21:39.420,-112,-085,-051", {-112, -85, -51}}}},
      {"fields without numbers keep the values before",
       "title",
       50,
       {{"no numbers here", {0, 0, 0}},
        {"0, ,002.00", {0, 100, 0}},
        {"1, 001.00,x,y,004.00", {50, 100, 0}},
        {"2, -,  +, 1e999", {50, 100, 0}},
        {"3, nan,inf,-inf", {50, 100, 0}},
        {"4, 3.0", {150, 100, 0}},
        {"", {150, 100, 0}},
        {",,,", {150, 100, 0}}}},
      {"numbers as the C library reads them",
       "title",
       100,
       {{"0, +1.5, \t2e-1,.25", {150, 20, 25}},
        {"0, 7.,-0.005,1.2abc", {700, 0, 120}},
        {"0, 1e30,-1e30,3e7", {kMost, kLeast, kMost}}}},
  };
  for (const Case& c : cases) {
    LogLineReader reader = LogLineReader::ForReplay(c.first_line, c.counts_per_g);
    for (const Step& step : c.steps) {
      EXPECT_EQ(Next(reader, step.line), step.sample) << c.name << ": " << step.line;
    }
  }
}

TEST(LogReaderReplayTest, TheFirstLineTellsHowTheLinesAreRead) {
  const struct {
    std::string first_line;
    LogKind kind;
    bool converted;
    bool first_line_is_sample;
    std::int32_t counts_per_g;
  } cases[] = {
      {"10:23:45.120, 000.50,-00.24,001.00", LogKind::kRecording, false, true, 0},
      {"title", LogKind::kRecording, false, false, 0},
      {"", LogKind::kRecording, false, false, 0},
      {"120, 000.50,-00.24,001.00", LogKind::kRecording, false, false, 0},
      {"@1G=050", LogKind::kSavedLog, false, false, 50},
      {"@1G= +025 and a note", LogKind::kSavedLog, false, false, 25},
      {"@1G=000", LogKind::kSavedLog, false, false, 0},
      {"@1G=abc", LogKind::kSavedLog, false, false, 0},
      {"@1G=4294967346", LogKind::kSavedLog, false, false, 0},
      {"seconds,time,x_g,y_g,z_g", LogKind::kRecording, true, false, 0},
      {"time,x_g,y_g,z_g,fourth,flag", LogKind::kSavedLog, true, false, 0},
      // Not the header row convert writes: a title.
      {"seconds,time,x_g,y_g,z_g ", LogKind::kRecording, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    const LogLineReader reader = LogLineReader::ForReplay(c.first_line, 50);
    EXPECT_EQ(reader.Kind(), c.kind);
    EXPECT_EQ(reader.Converted(), c.converted);
    EXPECT_EQ(reader.FirstLineIsSample(), c.first_line_is_sample);
    EXPECT_EQ(reader.CountsPerG(), c.counts_per_g);
  }
}

TEST(LogReaderReplayTest, ConvertedRowsGiveTheirValues) {
  const std::string kRecording = "seconds,time,x_g,y_g,z_g";
  const std::string kSavedLog = "time,x_g,y_g,z_g,fourth,flag";
  const Case cases[] = {
      {"a converted recording: the time of day is no value",
       kRecording,
       50,
       {{"0.000,10:23:45.000,-0.50,0.00,1.00", {-25, 0, 50}},
        // As its real-time line gives them, in single precision.
        {"0.005,10:23:45.005,0.58,-0.24,1016.00", {28, -11, 50800}}}},
      {"a converted recording, its time quoted",
       kRecording,
       50,
       {{"0.000,\"10,23,45.000\",-0.50,0.00,1.00", {-25, 0, 50}},
        {R"(0.005,"10""23""45.005",0.50,-0.24,2.00)", {25, -11, 100}}}},
      {"a converted saved log: its decimals exactly, at the window's 1 G",
       kSavedLog,
       50,
       {{"2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8", {-112, -85, -51}},
        {"2010-01-17T20:21:39.430,0.58,-0.02,2.54,25,\",\"", {29, -1, 127}},
        {R"(2010-01-17T20:21:39.440,-0.025,0.125,0.333333,0,"""")", {-1, 6, 16}}}},
      {"a converted saved log at another 1 G",
       kSavedLog,
       40,
       {{"2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8", {-89, -68, -40}},
        {"2010-01-17T20:21:39.430,0.025,-127,3.175,25,8", {1, -5080, 127}}}},
      {"a converted saved log at a 1 G below 0",
       kSavedLog,
       -50,
       {{"2010-01-17T20:21:39.420,-2.24,0.58,0,-17,8", {112, -29, 0}}}},
      {"numbers of other forms, and beyond 32 bits",
       kSavedLog,
       50,
       {{"t, 1e0,+.5, -1.000000000000001", {50, 25, -50}},
        {"t,1234567890.5,-1e30,0000000000000000001.0200000000000000", {kMost, kLeast, 51}}}},
      {"fields without numbers keep the values before",
       kRecording,
       50,
       {{"0.000,10:23:45.000,1.00,2.00,3.00", {50, 100, 150}},
        {"0.005,10:23:45.005,x,,nan", {50, 100, 150}},
        {"0.010,10:23:45.010,\"4.00\",5.00", {200, 250, 150}},
        // Behind a closing quote, the field runs to the next comma.
        {"0.015,\"10:23:45.015\"x,6.00,7.00,8.00", {300, 350, 400}},
        // A quote not closed: no field after it.
        {"0.020,\"10:23:45.020,9.00,9.00,9.00", {300, 350, 400}},
        {"0.025", {300, 350, 400}},
        {"", {300, 350, 400}}}},
  };
  for (const Case& c : cases) {
    LogLineReader reader = LogLineReader::ForReplay(c.first_line, c.counts_per_g);
    for (const Step& step : c.steps) {
      EXPECT_EQ(Next(reader, step.line), step.sample) << c.name << ": " << step.line;
    }
  }
}

// Every line of a file, as the replay reads it.
std::vector<ScaledSample> ReplayLines(const std::string& text, std::int32_t counts_per_g) {
  StringList lines;
  lines.SetText(text);
  LogLineReader reader = LogLineReader::ForReplay(lines.Get(0), counts_per_g);
  std::vector<ScaledSample> samples;
  for (int i = reader.FirstLineIsSample() ? 0 : 1; i < lines.Count(); ++i) {
    samples.push_back(Next(reader, lines.Get(i)));
  }
  return samples;
}

// Each model's 1 G in the file and in the window, and the counts the
// instrument gives: convert's rows give the samples of the lines they came
// from.
TEST(LogReaderReplayTest, ConvertedRowsGiveTheSamplesOfTheLinesTheyCameFrom) {
  const std::int32_t kScales[] = {1, 2, 10, 40, 50, 100};
  for (const std::int32_t file_scale : kScales) {
    std::string saved_log = "@1G=" + std::to_string(file_scale) + "\r\n";
    std::string recording;
    for (int counts = kLeastCount; counts <= kMostCount; ++counts) {
      char line[80];
      std::snprintf(line, sizeof line, "2010/01/17 20:21:39.420,%04d,%04d,%04d,-17.8\r\n", counts,
                    -1 - counts, counts / 3);
      saved_log += line;
      std::string text;
      AppendRecordLine(text, "10:23:45", 0, {counts, -1 - counts, counts / 3}, file_scale);
      recording += text;
    }
    for (const std::string& original : {saved_log, recording}) {
      StringList lines;
      lines.SetText(original);
      const ConvertedLog converted = ConvertLog(lines, "original.csv");
      ASSERT_EQ(converted.skipped, 0);
      for (const std::int32_t window_scale : {1, 2, 10, 40, 50, 100, 127}) {
        SCOPED_TRACE(lines.Get(0) + " at " + std::to_string(file_scale) + ", the window at " +
                     std::to_string(window_scale));
        EXPECT_EQ(ReplayLines(converted.csv, window_scale), ReplayLines(original, window_scale));
      }
    }
  }
}

TEST(LogReaderReplayTest, NumbersKeepTheirDotUnderALocaleWithADecimalComma) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is not installed";
  LogLineReader reader = LogLineReader::ForReplay("title", 50);
  const ScaledSample sample = Next(reader, "10:23:45.120, 000.50,-00.24,001.00");
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(sample, (ScaledSample{25, -11, 50}));
}

TEST(LogReaderReplayTest, LongLinesAreReadToTheirEnd) {
  LogLineReader reader = LogLineReader::ForReplay("title", 50);
  const std::string zeros(300, '0');
  EXPECT_EQ(Next(reader, "10:23:45.120, " + zeros + "0.50,-" + zeros + "0.24," + zeros + "1.00"),
            (ScaledSample{25, -11, 50}));
  EXPECT_EQ(Next(reader, std::string(200, ' ') + "9:05:07.120, 001.00,002.00,003.00"),
            (ScaledSample{50, 100, 150}));
  EXPECT_EQ(
      Next(reader, std::string(100000, '7') + ", 004.00,005.00,006.00," + std::string(100000, ',')),
      (ScaledSample{200, 250, 300}));
}

// The replay as the window runs it: the file's lines from the second on.
std::vector<ScaledSample> Replay(const std::string& path, std::int32_t counts_per_g) {
  StringList lines;
  lines.LoadFromFile(path);
  std::vector<ScaledSample> samples;
  if (lines.Count() == 0) return samples;
  LogLineReader reader = LogLineReader::ForReplay(lines.Get(0), counts_per_g);
  for (int i = 1; i < lines.Count(); ++i) samples.push_back(Next(reader, lines.Get(i)));
  return samples;
}

TEST(LogReaderReplayTest, AZeroByteEndsTheFileInTheMiddleOfALine) {
  testing::TempFolder folder;
  const char text[] =
      "@1G=050\r\n"
      "2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n"
      "2010/01/17 20:21:40.420,-7\0"
      "01,-002,-003,-17.8\r\n"
      "2010/01/17 20:21:41.420,-004,-005,-006,-17.8\r\n";
  testing::WriteFile(folder / "log.csv", std::string(text, sizeof text - 1));
  EXPECT_EQ(Replay(folder / "log.csv", 50),
            (std::vector<ScaledSample>{{-112, -85, -51}, {-7, -85, -51}}));
}

TEST(LogReaderReplayTest, BinaryOneLineAndEmptyFilesAreReadSafely) {
  testing::TempFolder folder;
  std::mt19937 random(7);
  std::string noise;
  for (int i = 0; i < 1 << 20; ++i) noise += static_cast<char>(random() % 255 + 1);
  testing::WriteFile(folder / "noise.bin", noise);
  EXPECT_FALSE(Replay(folder / "noise.bin", 50).empty());

  // Without a comma no line has a value.
  std::string no_commas = noise;
  for (char& c : no_commas) c = c == ',' ? ';' : c;
  testing::WriteFile(folder / "no_commas.bin", no_commas);
  for (const ScaledSample& sample : Replay(folder / "no_commas.bin", 50)) {
    ASSERT_EQ(sample, (ScaledSample{0, 0, 0}));
  }

  testing::WriteFile(folder / "one.csv", "10:23:45.120, 000.50,-00.24,001.00\r\n");
  EXPECT_TRUE(Replay(folder / "one.csv", 50).empty());
  testing::WriteFile(folder / "empty.csv", "");
  EXPECT_TRUE(Replay(folder / "empty.csv", 50).empty());
}

}  // namespace
}  // namespace varo
