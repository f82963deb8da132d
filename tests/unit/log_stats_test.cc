#include "cli/log_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::TempFolder;
using testing::WriteFile;

struct Axis {
  double max, min, mean, rms, peak;
  std::int64_t peak_line;
  std::string peak_time;
};

struct Gap {
  std::int64_t after_line;
  std::string at;
  std::int64_t length_ms;
};

TEST(LogStatsTest, SumsUpAFileAgainstHandComputedValues) {
  struct Case {
    const char* name;
    std::string text;
    std::int64_t lines, skipped;
    std::string first, last;
    std::int64_t duration_ms, interval_ms;
    std::vector<Axis> axes;
    std::vector<Gap> gaps;
  };
  const Case cases[] = {
      // Intervals 10, 10, 10, 500, 10 ms: a median of 10, so the 500 is a gap.
      // X: squares 0.25 + 2.25 + 0.0625 + 0 + 1 + 0.0625 = 3.625 over 6.
      {"a recording with a gap and a damaged line",
       "10:00:00.000, 000.50,002.00,001.00\r\n10:00:00.010, -01.50,-02.00,001.00\r\n"
       "10:00:00.020, 000.25,000.00,001.00\r\n10:00:00.030, 000.00,000.00,001.00\r\n"
       "10:00:00.2\r\n"
       "10:00:00.530, 001.00,000.00,001.00\r\n10:00:00.540, -00.25,000.00,001.00\r\n",
       6,
       1,
       "10:00:00.000",
       "10:00:00.540",
       540,
       10,
       {{1.0, -1.5, 0.0, std::sqrt(3.625 / 6), -1.5, 2, "10:00:00.010"},
        // The first of two peaks of one size: +2 G before -2 G.
        {2.0, -2.0, 0.0, std::sqrt(8.0 / 6), 2.0, 1, "10:00:00.000"},
        {1.0, 1.0, 1.0, 1.0, 1.0, 1, "10:00:00.000"}},
       {{4, "10:00:00.030", 500}}},
      {"a recording across midnight",
       "23:59:59.990, 000.50,000.00,001.00\r\n0:00:00.000, 000.50,000.00,001.00\r\n"
       "0:00:00.010, 000.50,000.00,001.00\r\n",
       3,
       0,
       "23:59:59.990",
       "00:00:00.010",
       20,
       10,
       {{0.5, 0.5, 0.5, 0.5, 0.5, 1, "23:59:59.990"},
        {0, 0, 0, 0, 0, 1, "23:59:59.990"},
        {1, 1, 1, 1, 1, 1, "23:59:59.990"}},
       {}},
      // A clock set back an hour steps back in time: no gap, and the median is
      // still the 10 ms between the other lines.
      {"a recording whose clock was set back",
       "10:00:00.000, 000.50,000.00,001.00\r\n10:00:00.010, 000.50,000.00,001.00\r\n"
       "9:00:00.020, 000.50,000.00,001.00\r\n9:00:00.030, 000.50,000.00,001.00\r\n",
       4,
       0,
       "10:00:00.000",
       "09:00:00.030",
       -3599970,
       10,
       {{0.5, 0.5, 0.5, 0.5, 0.5, 1, "10:00:00.000"},
        {0, 0, 0, 0, 0, 1, "10:00:00.000"},
        {1, 1, 1, 1, 1, 1, "10:00:00.000"}},
       {}},
      // Intervals 100, 100, 150, 100, 151, 100, 190, 100, 100 ms: a median of
      // 100; 150 is 1.5 times it, no gap, and 151 and 190 are longer.
      {"intervals at and just past 1.5 times the median",
       "10:00:00.000, 000.50,000.00,001.00\r\n10:00:00.100, 000.50,000.00,001.00\r\n"
       "10:00:00.200, 000.50,000.00,001.00\r\n10:00:00.350, 000.50,000.00,001.00\r\n"
       "10:00:00.450, 000.50,000.00,001.00\r\n10:00:00.601, 000.50,000.00,001.00\r\n"
       "10:00:00.701, 000.50,000.00,001.00\r\n10:00:00.891, 000.50,000.00,001.00\r\n"
       "10:00:00.991, 000.50,000.00,001.00\r\n10:00:01.091, 000.50,000.00,001.00\r\n",
       10,
       0,
       "10:00:00.000",
       "10:00:01.091",
       1091,
       100,
       {{0.5, 0.5, 0.5, 0.5, 0.5, 1, "10:00:00.000"},
        {0, 0, 0, 0, 0, 1, "10:00:00.000"},
        {1, 1, 1, 1, 1, 1, "10:00:00.000"}},
       {{5, "10:00:00.450", 151}, {7, "10:00:00.701", 190}}},
      // Counts over the file's 1 G of 40: -112 is -2.8 G, 0050 is 1.25 G.
      // Intervals 1, 1, 5 s: the 5 s is a gap.
      {"a saved log in counts at its own 1 G",
       "@1G=040\r\n2010/01/17 20:21:39.420,-112,0020,0050,-17.8\r\n"
       "2010/01/17 20:21:40.420,0040,0000,0050,025.2\r\n"
       "2010/01/17 20:21:41.420,0000,-020,0050,011.0\r\n"
       "2010/01/17 20:21:46.420,0000,0000,-050,001.0\r\n",
       4,
       0,
       "2010-01-17T20:21:39.420",
       "2010-01-17T20:21:46.420",
       7000,
       1000,
       {{1.0, -2.8, -0.45, std::sqrt((7.84 + 1.0) / 4), -2.8, 2, "2010-01-17T20:21:39.420"},
        {0.5, -0.5, 0.0, std::sqrt(0.5 / 4), 0.5, 2, "2010-01-17T20:21:39.420"},
        {1.25, -1.25, 0.625, 1.25, 1.25, 2, "2010-01-17T20:21:39.420"},
        {25, -17, 5, std::sqrt((289.0 + 625 + 121 + 1) / 4), 25, 3, "2010-01-17T20:21:40.420"}},
       {{4, "2010-01-17T20:21:41.420", 5000}}},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "log.csv", c.text);
    const LogStats stats = ReadLogStats(folder / "log.csv");
    EXPECT_EQ(stats.lines, c.lines);
    EXPECT_EQ(stats.skipped, c.skipped);
    EXPECT_EQ(LogTimeText(stats, stats.first_ms), c.first);
    EXPECT_EQ(LogTimeText(stats, stats.last_ms), c.last);
    EXPECT_EQ(stats.last_ms - stats.first_ms, c.duration_ms);
    EXPECT_EQ(stats.interval_ms, c.interval_ms);
    ASSERT_EQ(static_cast<std::size_t>(stats.axis_count), c.axes.size());
    for (std::size_t i = 0; i < c.axes.size(); ++i) {
      SCOPED_TRACE("axis " + std::to_string(i));
      const AxisSummary& a = stats.axes[i];
      const Axis& e = c.axes[i];
      EXPECT_DOUBLE_EQ(a.max, e.max);
      EXPECT_DOUBLE_EQ(a.min, e.min);
      EXPECT_NEAR(a.mean, e.mean, 1e-12);
      EXPECT_NEAR(a.rms, e.rms, 1e-12);
      EXPECT_DOUBLE_EQ(a.peak, e.peak);
      EXPECT_EQ(a.peak_line, e.peak_line);
      EXPECT_EQ(LogTimeText(stats, a.peak_ms), e.peak_time);
    }
    ASSERT_EQ(stats.gaps.size(), c.gaps.size());
    EXPECT_EQ(stats.gap_count, static_cast<std::int64_t>(c.gaps.size()));
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_EQ(stats.gaps[i].after_line, c.gaps[i].after_line);
      EXPECT_EQ(LogTimeText(stats, stats.gaps[i].from_ms), c.gaps[i].at);
      EXPECT_EQ(stats.gaps[i].length_ms, c.gaps[i].length_ms);
    }
  }
}

TEST(LogStatsTest, ListsTheLongestGapsInTheFilesOrderAndCountsThemAll) {
  // A line every 10 ms, and every 10th interval 100 ms longer, the longer the later.
  std::string text;
  std::int64_t ms = 0;
  const int kGaps = static_cast<int>(kMostGapsListed) + 50;
  for (int line = 0; line <= 10 * kGaps; ++line) {
    char row[64];
    std::snprintf(row, sizeof row, "%d:%02d:%02d.%03d, 000.50,000.00,001.00\r\n",
                  static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    text += row;
    ms += line % 10 == 9 ? 100 + line : 10;
  }
  TempFolder folder;
  WriteFile(folder / "log.csv", text);
  const LogStats stats = ReadLogStats(folder / "log.csv");
  EXPECT_EQ(stats.interval_ms, 10);
  EXPECT_EQ(stats.gap_count, kGaps);
  ASSERT_EQ(stats.gaps.size(), kMostGapsListed);
  // The 50 shortest (the first) are left out of the list; the rest in order.
  EXPECT_EQ(stats.gaps.front().after_line, 10 * 50 + 10);
  EXPECT_EQ(stats.gaps.back().after_line, 10 * kGaps);
  EXPECT_EQ(stats.gaps.back().length_ms, 100 + 10 * kGaps - 1);
  EXPECT_NE(StatsText("log.csv", stats).find("the 1000 longest listed"), std::string::npos);
}

TEST(LogStatsTest, TheTextSaysWhatEachFigureIs) {
  TempFolder folder;
  WriteFile(folder / "log.csv",
            "10:00:00.000, 000.50,002.00,001.00\r\n10:00:00.010, -01.50,-02.00,001.00\r\n"
            "10:00:00.020, 000.25,000.00,001.00\r\n10:00:00.520, 000.00,000.00,001.00\r\n");
  const std::string text = StatsText("log.csv", ReadLogStats(folder / "log.csv"));
  EXPECT_EQ(text,
            "log.csv: a recording\n"
            "  lines      4\n"
            "  first      10:00:00.000\n"
            "  last       10:00:00.520\n"
            "  duration   0.520 s\n"
            "  interval   0.010 s (the median)\n"
            "  axis          max       min      mean       rms  peak (largest magnitude)\n"
            "  X           0.500    -1.500    -0.188     0.800  -1.500 at 10:00:00.010 (line 2)\n"
            "  Y           2.000    -2.000     0.000     1.414  2.000 at 10:00:00.000 (line 1)\n"
            "  Z           1.000     1.000     1.000     1.000  1.000 at 10:00:00.000 (line 1)\n"
            "  (in G)\n"
            "  gaps       1 longer than 1.5 times the median interval\n"
            "    after line 3 at 10:00:00.020: 0.500 s\n");
}

// Three decimals: a mean below zero by less than half of the last one reads
// 0.000, never "-0.000"; a thousandth below keeps its sign.
TEST(LogStatsTest, AFigureThatRoundsToZeroHasNoSign) {
  // X: -0.01 G and 24 lines at 0, a mean of -0.0004 G; Y: -0.03 G, -0.0012 G.
  std::string text = "10:00:00.000, -00.01,-00.03,001.00\r\n";
  for (int line = 1; line < 25; ++line) {
    char row[48];
    std::snprintf(row, sizeof row, "10:00:00.%03d, 000.00,000.00,001.00\r\n", line * 10);
    text += row;
  }
  TempFolder folder;
  WriteFile(folder / "log.csv", text);
  const std::string summary = StatsText("log.csv", ReadLogStats(folder / "log.csv"));
  for (const char* row :
       {"  X           0.000    -0.010     0.000     0.002  -0.010 at 10:00:00.000 (line 1)\n",
        "  Y           0.000    -0.030    -0.001     0.006  -0.030 at 10:00:00.000 (line 1)\n"}) {
    EXPECT_NE(summary.find(row), std::string::npos) << row << " in\n" << summary;
  }
}

}  // namespace
}  // namespace varo
