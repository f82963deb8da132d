// The window's replay of the CSV files `varo-log convert` writes: read by their
// header rows, as the values of the files they came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "platform/string_list.h"
#include "tests/doubles/form_fixture.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::FormFixture;
using testing::TempFolder;
using testing::WriteFile;

// What a replay leaves to be seen: the chart and the statistics texts.
struct Replayed {
  std::vector<Color> chart;
  std::string x, y, z;
};

// An instrument's model and the 1 G the window takes from its report.
struct Model {
  const char* number;
  std::int32_t counts_per_g;
};
constexpr Model kModels[] = {{"01", 100}, {"02", 50}, {"03", 40}, {"50", 2}};

// The window, told its 1 G by a report of model, replays the file at path.
Replayed Replay(const std::string& path, const Model& model) {
  FormFixture f;
  f.form.ComboBox1.SetText("1min");
  f.form.ComboBox1Change();
  f.port.Arrive(testing::Report({std::string("@T=") + model.number}));
  EXPECT_EQ(f.form.link.Values().CountsPerG, model.counts_per_g);
  f.dialogs.AnswerFile(path);
  f.form.Button3Click();
  Replayed replayed{
      {}, f.form.Label14.Caption(), f.form.Label15.Caption(), f.form.Label16.Caption()};
  for (int y = 0; y < f.form.ChartCanvas.Height(); ++y) {
    for (int x = 0; x < f.form.ChartCanvas.Width(); ++x) {
      replayed.chart.push_back(f.form.ChartCanvas.Pixel(x, y));
    }
  }
  return replayed;
}

std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A saved log at 50 counts per G with every count the instrument gives, on
// each axis: as a binary fraction, -1.02 G times 50 is -50.99..., not -51.
std::string EveryCount() {
  std::vector<std::string> lines = {"@1G=050"};
  for (int counts = -128; counts <= 127; ++counts) {
    char line[64];
    std::snprintf(line, sizeof line, "2010/01/17 20:21:%02d.%02d0,%04d,%04d,%04d,-17.8",
                  (counts + 128) / 100, (counts + 128) % 100, counts, -1 - counts, counts / 2);
    lines.emplace_back(line);
  }
  return Text(lines);
}

// A recording of values from -2.56 to 2.55 G, a hundredth apart.
std::string Hundredths() {
  std::vector<std::string> lines;
  for (int i = 0; i < 512; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "10:23:%02d.%03d, %06.2f,%06.2f,%06.2f", 45 + i / 200,
                  i % 200 * 5, (i - 256) / 100.0, (255 - i) / 100.0, (i % 100 - 50) / 100.0);
    lines.emplace_back(line);
  }
  return Text(lines);
}

TEST(ConvertedReplayTest, EachLayoutReplaysAsTheFileItCameFrom) {
  const struct {
    const char* name;
    std::string text;  // the file convert reads
  } originals[] = {
      {"a recording", testing::ReadFile(VARO_TEST_DATA "/live_recording.csv")},
      {"a saved log", testing::ReadFile(VARO_TEST_DATA "/saved_log.csv")},
      {"a saved log of every count", EveryCount()},
      {"a recording of every hundredth", Hundredths()},
  };
  TempFolder folder;
  for (const auto& original : originals) {
    WriteFile(folder / "original.csv", original.text);
    StringList lines;
    lines.LoadFromFile(folder / "original.csv");
    const ConvertedLog converted = ConvertLog(lines, "original.csv");
    ASSERT_EQ(converted.skipped, 0) << original.name;
    WriteFile(folder / "converted.csv", converted.csv);
    // A recording's header row stands where the title of a file of the same
    // fields would: its rows are drawn from line 1, as the recording's lines
    // are under a title.
    const bool recording = converted.kind == LogKind::kRecording;
    WriteFile(folder / "expected.csv", (recording ? "title\r\n" : "") + original.text);
    for (const Model& model : kModels) {
      SCOPED_TRACE(std::string(original.name) + ", model " + model.number);
      const Replayed expected = Replay(folder / "expected.csv", model);
      const Replayed replayed = Replay(folder / "converted.csv", model);
      EXPECT_EQ(replayed.x, expected.x);
      EXPECT_EQ(replayed.y, expected.y);
      EXPECT_EQ(replayed.z, expected.z);
      EXPECT_TRUE(replayed.chart == expected.chart) << "the charts differ";
      if (recording) {
        // The same statistics as the recording replayed from its first line.
        const Replayed own = Replay(folder / "original.csv", model);
        EXPECT_EQ(replayed.x, own.x);
        EXPECT_EQ(replayed.y, own.y);
        EXPECT_EQ(replayed.z, own.z);
      }
    }
  }
}

// A row's values as the statistics show them: a row of each layout alone.
TEST(ConvertedReplayTest, ARowGivesItsValues) {
  const struct {
    const char* name;
    std::string text;
    const char *x, *y, *z;
  } cases[] = {
      {"a recording's row", "seconds,time,x_g,y_g,z_g\r\n0.000,10:23:45.000,-0.50,0.00,1.00\r\n",
       "max=-0.50 min=-0.50 avr=-0.50", "max=0.00 min=0.00 avr=0.00", "max=1.00 min=1.00 avr=1.00"},
      {"a recording's row, its time quoted",
       "seconds,time,x_g,y_g,z_g\r\n0.000,\"10,23,45.000\",-0.50,0.00,1.00\r\n",
       "max=-0.50 min=-0.50 avr=-0.50", "max=0.00 min=0.00 avr=0.00", "max=1.00 min=1.00 avr=1.00"},
      {"a saved log's row",
       "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,-2.24,-1.70,-1.02,-17,8\r\n",
       "max=-2.24 min=-2.24 avr=-2.24", "max=-1.70 min=-1.70 avr=-1.70",
       "max=-1.02 min=-1.02 avr=-1.02"},
      {"a saved log's row, its flag quoted",
       "time,x_g,y_g,z_g,fourth,flag\r\n2010-01-17T20:21:39.420,0.10,-0.06,1.00,25,\",\"\r\n",
       "max=0.10 min=0.10 avr=0.10", "max=-0.06 min=-0.06 avr=-0.06", "max=1.00 min=1.00 avr=1.00"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder / "converted.csv", c.text);
    const Replayed replayed = Replay(folder / "converted.csv", kModels[1]);
    EXPECT_EQ(replayed.x, c.x);
    EXPECT_EQ(replayed.y, c.y);
    EXPECT_EQ(replayed.z, c.z);
  }
}

}  // namespace
}  // namespace varo
