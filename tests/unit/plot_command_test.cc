#include "cli/plot_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "chart/sweep_state.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::TempFolder;
using testing::WriteFile;

constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kMinute = 60000;
constexpr std::int64_t kDay = 24 * kHour;

struct File {
  const char* name;
  std::string text;
};

std::vector<std::string> Written(const TempFolder& folder, const std::vector<File>& files) {
  std::vector<std::string> paths;
  for (const File& file : files) {
    WriteFile(folder / file.name, file.text);
    paths.push_back(folder / file.name);
  }
  return paths;
}

std::vector<std::string> TextsOf(const PlotDrawing& drawing) {
  std::vector<std::string> texts;
  for (const PlotShape& shape : drawing.shapes) {
    if (const auto* text = std::get_if<PlotText>(&shape)) texts.push_back(text->text);
  }
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The lowest and the highest value of one series over all its columns.
std::pair<float, float> RangeOf(const PlotEnvelope& envelope, int series) {
  std::pair<float, float> range{0, 0};
  bool any = false;
  for (int c = 0; c < envelope.Columns(); ++c) {
    const PlotColumn& column = envelope.At(c);
    if (!column.filled) continue;
    range.first = any ? std::min(range.first, column.low[series]) : column.low[series];
    range.second = any ? std::max(range.second, column.high[series]) : column.high[series];
    any = true;
  }
  return range;
}

// A saved log's fourth value is drawn in G as its axes are, by the log's own
// 1 G; a converted saved log keeps no 1 G, so only its axes are drawn.
TEST(PlotLogsTest, TheFourthValueIsDrawnInGByTheSavedLogsOwnOneG) {
  struct Case {
    const char* name;
    std::string text;
    bool has_fourth;
    float fourth_low, fourth_high;
    const char* title;
  };
  // X is -112 and 0 counts at 40 a G; the fourth value 20 and -10 as written.
  const Case cases[] = {
      {"a saved log",
       "@1G=040\r\n2010/01/17 20:21:39.420,-112,-085,0050,020.8\r\n"
       "2010/01/17 20:21:40.420,0000,0000,0040,-10.2\r\n",
       true, -0.25F, 0.5F, "log.csv  ·  saved log, 1 G = 40, 2 lines"},
      {"a converted saved log",
       "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,-2.800,-2.125,1.250,20,8\r\n"
       "2010-01-17T20:21:40.420,0.000,0.000,1.000,-10,2\r\n",
       false, 0, 0, "log.csv  ·  saved log, 2 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PlotRequest request;
    request.files = Written(folder, {{"log.csv", c.text}});
    const LogPlot plot = PlotLogs(request);
    ASSERT_EQ(plot.envelopes.size(), 1U);
    const PlotEnvelope& envelope = *plot.envelopes[0];
    EXPECT_EQ(plot.lines, 2);
    EXPECT_EQ(RangeOf(envelope, 0), std::make_pair(-2.8F, 0.0F));
    EXPECT_EQ(envelope.HasFourth(), c.has_fourth);
    if (c.has_fourth && envelope.HasFourth()) {
      EXPECT_EQ(RangeOf(envelope, kPlotFourth), std::make_pair(c.fourth_low, c.fourth_high));
    }
    const std::vector<std::string> texts = TextsOf(plot.drawing);
    EXPECT_TRUE(Holds(texts, c.title));
    EXPECT_TRUE(Holds(texts, "X -2.80 G at 2010-01-17 20:21:39.420"));
    EXPECT_EQ(Holds(texts, "fourth"), c.has_fourth);
    // One trace a series drawn, every point of it inside the picture.
    std::vector<Color> traces;
    for (const PlotShape& shape : plot.drawing.shapes) {
      const auto* trace = std::get_if<PlotPolyline>(&shape);
      if (trace == nullptr) continue;
      traces.push_back(trace->color);
      for (const auto& [x, y] : trace->points) {
        EXPECT_TRUE(y >= 0 && y <= plot.drawing.height) << x << "," << y;
      }
    }
    std::vector<Color> expected(kTracePens, kTracePens + (c.has_fourth ? 4 : 3));
    EXPECT_EQ(traces, expected);
  }
}

// --from and --to take times of day on the run's own days, --to the first
// after --from, and what lies beyond either is not drawn.
TEST(PlotLogsTest, TheRangeGivenIsTheTimeAxisDrawn) {
  struct Case {
    const char* name;
    std::string text;
    const char* from;  // empty: not given
    const char* to;
    std::int64_t begin, end;
    std::int64_t drawn;
  };
  const Case cases[] = {
      {"--to before the last line",
       "10:00:00.000, 000.10,000.00,001.00\r\n10:00:01.000, 000.20,000.00,001.00\r\n"
       "10:00:02.000, 000.30,000.00,001.00\r\n10:00:03.000, 000.40,000.00,001.00\r\n",
       "", "10:00:02", 10 * kHour, 10 * kHour + 2000, 3},
      // 22:00 to 23:00 the next day: 22:45 after 0:00 is the second day's.
      {"--from and --to on the second day of a run",
       "22:00:00.000, 000.10,000.00,001.00\r\n23:00:00.000, 000.20,000.00,001.00\r\n"
       "0:30:00.000, 000.30,000.00,001.00\r\n22:30:00.000, 000.40,000.00,001.00\r\n"
       "23:00:00.000, 000.50,000.00,001.00\r\n",
       "0:00", "22:45", kDay, kDay + 22 * kHour + 45 * kMinute, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PlotRequest request;
    request.files = Written(folder, {{"run.csv", c.text}});
    if (*c.from != '\0') request.from = ReadPlotTime(c.from);
    request.to = ReadPlotTime(c.to);
    ASSERT_TRUE(request.to);
    const LogPlot plot = PlotLogs(request);
    ASSERT_EQ(plot.envelopes.size(), 1U);
    EXPECT_EQ(plot.envelopes[0]->Begin(), c.begin);
    EXPECT_EQ(plot.envelopes[0]->End(), c.end);
    EXPECT_EQ(plot.envelopes[0]->Count(), c.drawn);
  }
}

// The files of a run joined on one time axis: a file is on the next day only
// when it begins more than half a day before the last time drawn, and every
// file's damaged lines are counted.
TEST(PlotLogsTest, JoinedFilesRunOnOneTimeAxis) {
  struct Case {
    const char* name;
    std::vector<File> files;
    std::int64_t begin, end;
    std::int64_t lines, skipped;
    const char* title;
  };
  const Case cases[] = {
      {"across midnight",
       {{"a.csv", "23:59:58.000, 000.10,000.00,001.00\r\n23:59:59.990, 000.20,000.00,001.00\r\n"},
        {"b.csv", "0:00:00.000, 000.30,000.00,001.00\r\n0:00:02.000, 001.50,000.00,001.00\r\n"}},
       kDay - 2000,
       kDay + 2000,
       4,
       0,
       "a.csv to b.csv (2 files)  ·  recording, 4 lines"},
      {"the next file beginning before the last one ended",
       {{"a.csv", "10:00:00.000, 000.10,000.00,001.00\r\n10:00:10.000, 000.20,000.00,001.00\r\n"},
        {"b.csv", "10:00:05.000, 000.30,000.00,001.00\r\n10:00:15.000, 001.50,000.00,001.00\r\n"}},
       10 * kHour,
       10 * kHour + 15000,
       4,
       0,
       "a.csv to b.csv (2 files)  ·  recording, 4 lines"},
      {"a damaged line in each file",
       {{"a.csv",
         "10:00:00.000, 000.10,000.00,001.00\r\n10:00:00.5\r\n"
         "10:00:01.000, 000.20,000.00,001.00\r\n"},
        {"b.csv", "10:00:02.000, 000.30,000.00,001.00\r\n10:00:02.500, 000.3\r\n"}},
       10 * kHour,
       10 * kHour + 2000,
       3,
       2,
       "a.csv to b.csv (2 files)  ·  recording, 3 lines, 2 damaged left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PlotRequest request;
    request.files = Written(folder, c.files);
    request.join = true;
    const LogPlot plot = PlotLogs(request);
    ASSERT_EQ(plot.envelopes.size(), 1U);
    EXPECT_EQ(plot.envelopes[0]->Begin(), c.begin);
    EXPECT_EQ(plot.envelopes[0]->End(), c.end);
    EXPECT_EQ(plot.envelopes[0]->Count(), c.lines);
    EXPECT_EQ(plot.lines, c.lines);
    EXPECT_EQ(plot.skipped, c.skipped);
    EXPECT_TRUE(Holds(TextsOf(plot.drawing), c.title));
  }
}

}  // namespace
}  // namespace varo
