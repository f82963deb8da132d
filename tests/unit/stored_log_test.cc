// The stored log as the window downloads, draws, saves and replays it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tests/doubles/form_fixture.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::FormFixture;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Three records of December and January, each 18 characters and CR LF.
const std::vector<std::string> kRecords = {"1234567890ABCDEF2A", "C3F7EFA205FD32190D",
                                           "10200010000032192D"};
const std::vector<std::string> kLines = {"2010/01/17 20:21:39.420,-112,-085,-051,-17.8",
                                         "2010/12/31 23:59:58.130,0005,-003,0050,025.2",
                                         "2011/01/01 00:00:01.450,0000,0000,0050,025.0"};

std::string Stream(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += record + "\r\n";
  return bytes;
}

struct DownloadFixture : FormFixture {
  // A report of a model 2 instrument that stores `count` records from 2010.
  explicit DownloadFixture(int count = 3) {
    form.ComboBox1.SetText("1min");
    form.ComboBox1Change();
    port.Arrive(testing::Report({"@T=02", "@Y=2010", "@C=" + std::to_string(count) + " 4000"}));
    port.TakeSent();
  }
  void Download(const std::string& records) {
    form.Label6Click();
    port.Arrive("\r\n");  // the header
    port.Arrive(records + "#");
  }
  std::vector<std::string> Logged() const {
    const std::vector<std::string>& lines = form.LogLines.Lines();
    return {lines.begin() + 1, lines.end()};
  }
  TempFolder folder;
};

TEST(StoredLogTest, EachRecordIsDecodedIntoTheLogAsItArrives) {
  DownloadFixture f;
  f.form.Label6Click();
  EXPECT_EQ(f.port.TakeSent(), "D");
  EXPECT_TRUE(f.form.Label22.Visible());
  f.port.Arrive("\r\n" + Stream({kRecords[0], kRecords[1]}));
  EXPECT_EQ(f.form.Label22.Caption(), kLines[1]);
  EXPECT_EQ(f.form.Memo1.Lines(), (std::vector<std::string>{kRecords[0], kRecords[1], ""}));
  EXPECT_FALSE(f.form.Button5.Visible());
  f.port.Arrive(Stream({kRecords[2]}) + "#");
  EXPECT_EQ(f.form.LogLines.Get(0), "@1G=050");
  EXPECT_EQ(f.Logged(), kLines);
  // The closing byte ends it: the port closes, "Save" is offered.
  EXPECT_EQ(f.form.link.LinkState(), Idle);
  EXPECT_FALSE(f.port.IsOpen());
  EXPECT_TRUE(f.form.Button5.Visible());
  EXPECT_FALSE(f.form.Label22.Visible());
}

TEST(StoredLogTest, EveryDownloadDatesItsRecordsFromTheYearOfTheLastReport) {
  DownloadFixture f(2);
  // December, then January: the year turns within the download ...
  f.Download(Stream({kRecords[1], kRecords[2]}));
  EXPECT_EQ(f.Logged(), (std::vector<std::string>{kLines[1], kLines[2]}));
  // ... and the same memory downloaded again without a report between gets
  // the same dates, not a year later.
  f.Download(Stream({kRecords[1], kRecords[2]}));
  EXPECT_EQ(f.Logged(), (std::vector<std::string>{kLines[1], kLines[2]}));
}

TEST(StoredLogTest, TheRecordsSpreadOnceAcrossTheChartAndFeedTheStatistics) {
  DownloadFixture f(320);
  // The live display's gain does not scale a download.
  for (int i = 0; i < 3; ++i) f.form.Button8Click();
  ASSERT_EQ(f.form.gain.Exaggeration, 8);
  f.form.Label6Click();
  f.port.Arrive("\r\n");
  std::vector<int> columns;
  for (int i = 0; i < 200; ++i) {
    // X 5, Y -5, Z 50 counts and the fourth value -30: "0123 4567 05 FB 32 E2".
    f.port.Arrive("0123456705FB32E2\r\n\r\n");
    columns.push_back(f.form.chart.Sweep().SweepX);
  }
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 2);
  EXPECT_EQ(columns[199], 398);
  EXPECT_EQ(f.form.chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{145, 155, 100, 180}));
  // The fourth value in red, from the record before to this one.
  EXPECT_EQ(f.form.ChartCanvas.Pixel(397, 180), kRed);
  // Published at the 200th record.
  EXPECT_EQ(f.form.Label14.Caption(), "max=0.10 min=0.10 avr=0.10");
  EXPECT_EQ(f.form.Label15.Caption(), "max=-0.10 min=-0.10 avr=-0.10");
  EXPECT_EQ(f.form.Label16.Caption(), "max=1.00 min=1.00 avr=1.00");
}

TEST(StoredLogTest, SavingWritesTheLogAsTheFileTheUserWillFindAndEmptiesIt) {
  DownloadFixture f;
  f.Download(Stream(kRecords));
  // Typed as log1.txt, written as log1.csv.
  f.dialogs.AnswerFile(f.folder / "log1.txt");
  f.form.Button5Click();
  EXPECT_EQ(ReadFile(f.folder / "log1.csv"), ReadFile(VARO_TEST_DATA "/saved_log.csv"));
  EXPECT_EQ(f.form.LogLines.Count(), 0);
  EXPECT_FALSE(f.form.Button5.Visible());
  EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"log1.csv"});
}

TEST(StoredLogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  DownloadFixture f;
  f.Download(Stream(kRecords));
  WriteFile(f.folder / "log1.csv", "older log\r\n");
  f.dialogs.AnswerFile(f.folder / "log1.txt");
  f.dialogs.AnswerConfirm(false);
  f.form.Button5Click();
  ASSERT_EQ(f.dialogs.questions.size(), 1u);
  EXPECT_NE(f.dialogs.questions[0].find("log1.csv"), std::string::npos);
  EXPECT_EQ(ReadFile(f.folder / "log1.csv"), "older log\r\n");
  EXPECT_EQ(f.form.LogLines.Count(), 4);
  EXPECT_TRUE(f.form.Button5.Visible());
  f.dialogs.AnswerFile(f.folder / "log1.txt");
  f.dialogs.AnswerConfirm(true);
  f.form.Button5Click();
  EXPECT_EQ(ReadFile(f.folder / "log1.csv"), ReadFile(VARO_TEST_DATA "/saved_log.csv"));
}

TEST(StoredLogTest, AFailedOrCancelledSaveKeepsTheLinesAndTheButton) {
  DownloadFixture f;
  f.Download(Stream(kRecords));
  f.dialogs.AnswerFile(f.folder / "no-such-folder/log1.csv");
  EXPECT_THROW(f.form.Button5Click(), PlatformError);
  EXPECT_TRUE(f.form.Button5.Visible());
  // "No" to replacing a file the dialog did not ask about, then the dialog
  // cancelled: the log is still there to be saved.
  WriteFile(f.folder / "log1.csv", "older log\r\n");
  f.dialogs.AnswerFile(f.folder / "log1.txt");
  f.dialogs.AnswerConfirm(false);
  f.form.Button5Click();
  f.form.Button5Click();  // cancelled
  EXPECT_EQ(f.form.LogLines.Count(), 4);
  EXPECT_TRUE(f.form.Button5.Visible());
  f.dialogs.AnswerFile(f.folder / "log2.csv");
  f.form.Button5Click();
  EXPECT_EQ(ReadFile(f.folder / "log2.csv"), ReadFile(VARO_TEST_DATA "/saved_log.csv"));
  EXPECT_FALSE(f.form.Button5.Visible());
}

TEST(StoredLogTest, ADownloadOutlivesALiveRunAndAReplayUntilItIsSaved) {
  struct Case {
    const char* name;
    void (*after_download)(DownloadFixture& f);
  };
  const Case cases[] = {
      {"a live run, its file dialog cancelled",
       [](DownloadFixture& f) {
         f.form.Button1Click();
         f.port.Arrive(testing::Frames(3));
         f.form.Button2Click();
       }},
      {"a file replayed",
       [](DownloadFixture& f) {
         f.dialogs.AnswerFile(VARO_TEST_DATA "/live_recording.csv");
         f.form.Button3Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadFixture f;
    f.Download(Stream(kRecords));
    c.after_download(f);
    EXPECT_TRUE(f.form.Button5.Visible());
    f.dialogs.AnswerFile(f.folder / "log1.csv");
    f.form.Button5Click();
    EXPECT_EQ(ReadFile(f.folder / "log1.csv"), ReadFile(VARO_TEST_DATA "/saved_log.csv"));
    EXPECT_FALSE(f.form.Button5.Visible());
  }
}

TEST(StoredLogTest, ReplayingASavedDownloadLeavesTheReplayedFileHeld) {
  DownloadFixture f;
  f.Download(Stream(kRecords));
  f.dialogs.AnswerFile(VARO_TEST_DATA "/live_recording.csv");
  f.form.Button3Click();
  const std::vector<std::string> replayed = f.form.LogLines.Lines();
  f.dialogs.AnswerFile(f.folder / "log1.csv");
  f.form.Button5Click();
  EXPECT_EQ(f.form.LogLines.Lines(), replayed);
}

TEST(StoredLogTest, ADownloadEndingShortOfTheCountSaysWhatCameAndKeepsIt) {
  const std::string shortfall =
      "The download ended with 2 of the 3 stored records. Save keeps those that arrived; download "
      "again for all.";
  struct Case {
    const char* name;
    const char* end;  // what follows the records, or nullptr: the port goes away
    std::string message;
  };
  const Case cases[] = {
      {"its closing byte", "#", shortfall},
      {"the port gone", nullptr, "The port went away. " + shortfall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadFixture f;
    f.form.Label6Click();
    f.port.Arrive("\r\n" + Stream({kRecords[0], kRecords[1]}));
    try {
      if (c.end != nullptr) {
        f.port.Arrive(c.end);
        // Short of the count, a lone last byte ends the download once the line
        // has been quiet.
        f.form.Timer3Timer();
      } else {
        f.port.Vanish("The port went away.");
      }
      ADD_FAILURE() << "nothing said";
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_TRUE(f.form.Button5.Visible());
    EXPECT_FALSE(f.form.Label22.Visible());
    f.dialogs.AnswerFile(f.folder / "part.csv");
    f.form.Button5Click();
    EXPECT_EQ(ReadFile(f.folder / "part.csv"),
              "@1G=050\r\n" + kLines[0] + "\r\n" + kLines[1] + "\r\n");

    // The next download offers "Save" only at its end, for all its records.
    f.form.Label6Click();
    EXPECT_FALSE(f.form.Button5.Visible());
    f.port.Arrive("\r\n" + Stream(kRecords) + "#");
    f.dialogs.AnswerFile(f.folder / "whole.csv");
    f.form.Button5Click();
    EXPECT_EQ(ReadFile(f.folder / "whole.csv"), ReadFile(VARO_TEST_DATA "/saved_log.csv"));
  }
}

TEST(StoredLogTest, AShortDownloadShowsItsOwnStatisticsAndNothingOfTheRunBefore) {
  DownloadFixture f;
  f.form.Label14.SetCaption("the run before");
  f.form.ChartCanvas.SetBrushColor(kBlack);
  f.form.ChartCanvas.FillRect(Rect{0, 0, kChartWidth, kChartHeight});
  f.form.ChartCanvas.SetBrushColor(kWhite);
  // Three records across the chart, at columns 0, 213 and 426.
  f.Download(Stream(kRecords));
  EXPECT_EQ(f.form.Label14.Caption(), "max=0.10 min=-2.24 avr=-0.71");
  for (int x = 0; x < kChartWidth; ++x) {
    for (int y = 1; y < kChartHeight - 1; ++y) {
      ASSERT_NE(f.form.ChartCanvas.Pixel(x, y), kBlack) << x << "," << y;
    }
  }
}

TEST(StoredLogTest, ASavedLogReplaysWithItsOwnScale) {
  FormFixture f;
  f.dialogs.AnswerFile(VARO_TEST_DATA "/saved_log.csv");
  f.form.Button3Click();
  EXPECT_EQ(f.form.Timer2.Interval(), 0);
  EXPECT_TRUE(f.form.Label20.Visible());
  EXPECT_EQ(f.form.Label20.Caption(), "@1G=050  lines 1-4 of 4  " VARO_TEST_DATA "/saved_log.csv");
  // X, Y and Z in counts; the average is that of the last line alone.
  EXPECT_EQ(f.form.Label14.Caption(), "max=0.10 min=-2.24 avr=0.00");
  EXPECT_EQ(f.form.Label15.Caption(), "max=0.00 min=-1.70 avr=0.00");
  EXPECT_EQ(f.form.Label16.Caption(), "max=1.00 min=-1.02 avr=1.00");
  EXPECT_EQ(f.form.chart.Sweep().SweepX, 100);
  EXPECT_EQ(f.form.chart.Sweep().LastTraceY[kAxisZ], 150 - 50);
}

TEST(StoredLogTest, ReplayingWithoutLinesSaysSo) {
  TempFolder folder;
  WriteFile(folder / "empty.csv", "");
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "no file chosen, no log held" : "an empty file");
    FormFixture f;
    if (!cancelled) f.dialogs.AnswerFile(folder / "empty.csv");
    EXPECT_THROW(f.form.Button3Click(), PlatformError);
    EXPECT_EQ(f.form.Timer2.Interval(), 0);
  }
}

TEST(StoredLogTest, AReplayWithTheDialogCancelledReplaysTheLogHeld) {
  FormFixture f;
  f.form.LogLines.Add("title");
  f.form.LogLines.Add("120, 000.50,-00.24,001.00");
  f.form.Button3Click();
  EXPECT_EQ(f.form.Label14.Caption(), "max=0.50 min=0.50 avr=0.50");
  EXPECT_EQ(f.form.Label15.Caption(), "max=-0.22 min=-0.22 avr=-0.22");
  EXPECT_EQ(f.form.Label16.Caption(), "max=1.00 min=1.00 avr=1.00");
  // Beyond 8 bits the statistics take the low byte (200 counts are -56) while
  // the chart draws the whole value.
  f.form.LogLines.Add("121, 004.00,-04.00,003.00");
  f.form.Button3Click();
  EXPECT_EQ(f.form.Label14.Caption(), "max=0.50 min=-1.12 avr=-1.12");
  EXPECT_EQ(f.form.Label15.Caption(), "max=1.12 min=-0.22 avr=1.12");
  EXPECT_EQ(f.form.Label16.Caption(), "max=1.00 min=-2.12 avr=-2.12");
  EXPECT_EQ(f.form.chart.Sweep().LastTraceY, (std::array<std::int32_t, 4>{-50, 350, 0, 150}));
}

// Each start leaves the statistics as its flow needs: a download begins them
// afresh; a replay forgets the extremes only, its first average taking in the
// samples since the last publication.
TEST(StoredLogTest, ADownloadStartForgetsTheStatisticsAndAReplayStartTheExtremesOnly) {
  const struct {
    const char* name;
    std::function<void(DownloadFixture&)> start;
    bool sums_kept;
  } starts[] = {
      {"a download", [](DownloadFixture& f) { f.form.Label6Click(); }, false},
      {"a replay",
       [](DownloadFixture& f) {
         f.form.LogLines.Add("title");
         f.form.Button3Click();
       },
       true},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.name);
    DownloadFixture f;
    f.form.Button1Click();  // live mode without a file
    std::string frames;
    for (int i = 0; i < 100; ++i) frames += "G649C075";
    f.port.Arrive(frames);
    ASSERT_EQ(f.form.stats.Count, 100);
    start.start(f);
    const AxisStats fresh;
    EXPECT_EQ(f.form.stats.Max, fresh.Max);
    EXPECT_EQ(f.form.stats.Min, fresh.Min);
    if (start.sums_kept) {
      EXPECT_EQ(f.form.stats.Sum, (std::array<std::int64_t, kAxisCount>{10000, -10000, 700}));
      EXPECT_EQ(f.form.stats.Count, 100);
    } else {
      EXPECT_EQ(f.form.stats.Sum, fresh.Sum);
      EXPECT_EQ(f.form.stats.Count, 0);
    }
  }
}

// Five lines a column from column 100: lines 0 to 2,699 fall on the chart, and
// the status says where the picture stops.
TEST(StoredLogTest, TheReplaysStatusSaysHowMuchOfTheFileTheChartShows) {
  const struct {
    int lines;
    const char* extent;
  } cases[] = {
      {1, "line 1 of 1"},
      {6, "lines 1-6 of 6"},
      {2700, "lines 1-2,700 of 2,700"},
      {2701, "lines 1-2,700 of 2,701"},
      {12345, "lines 1-2,700 of 12,345"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "9:05:07.100, 001.00,-00.50,002.00\r\n";
    WriteFile(folder / "run.csv", text);
    FormFixture f;
    f.dialogs.AnswerFile(folder / "run.csv");
    f.form.Button3Click();
    EXPECT_EQ(f.form.Label20.Caption(), "9:05:07.100, 001.00,-00.50,002.00  " +
                                            std::string(c.extent) + "  " + folder / "run.csv");
  }
}

// The status label shows the first line whole up to 256 bytes, else its first
// 256 bytes cut back to a character's first byte, with "…" behind; the replay
// reads the whole line all the same.
TEST(StoredLogTest, TheReplaysFirstLineIsShownWholeOrCutToWhatTheLabelHolds) {
  const std::string kEllipsis = "\xE2\x80\xA6";
  const std::string kHiragana = "\xE3\x81\x82";  // three bytes
  const std::string kFace = "\xF0\x9F\x98\x80";  // four bytes
  const std::string kScale25 = "@1G=025 ";       // 8 bytes, then a note
  const std::string kCounts = "2010/01/17 20:21:39.420,0025,-050,0050,000.0";
  const std::string kInG = "120, 001.00,-00.50,002.00";
  const auto times = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  const struct {
    const char* name;
    std::string first;
    std::string second;  // none: the first line is the file's only line
    std::string shown;
    const char* x_stats;
  } cases[] = {
      {"a line that fits", "@1G=050", "2010/01/17 20:21:39.420,0050,0000,0050,000.0", "@1G=050",
       "max=1.00 min=1.00 avr=1.00"},
      {"a line of 256 bytes", kScale25 + std::string(248, 'n'), kCounts,
       kScale25 + std::string(248, 'n'), "max=1.00 min=1.00 avr=1.00"},
      {"a line of 257 bytes", kScale25 + std::string(249, 'n'), kCounts,
       kScale25 + std::string(248, 'n') + kEllipsis, "max=1.00 min=1.00 avr=1.00"},
      {"a line of a million bytes", kScale25 + std::string(1000000, 'n'), kCounts,
       kScale25 + std::string(248, 'n') + kEllipsis, "max=1.00 min=1.00 avr=1.00"},
      {"three-byte characters, the bound inside one", times(kHiragana, 100), kInG,
       times(kHiragana, 85) + kEllipsis, "max=1.00 min=1.00 avr=1.00"},
      {"four-byte characters, the bound on a last byte", "a" + times(kFace, 100), kInG,
       "a" + times(kFace, 63) + kEllipsis, "max=1.00 min=1.00 avr=1.00"},
      {"a real-time line with a long time text",
       std::string(300, '9') + ".100, 002.00,-00.50,002.00", "", std::string(256, '9') + kEllipsis,
       "max=2.00 min=2.00 avr=2.00"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool two = !c.second.empty();
    WriteFile(folder / "run.csv", c.first + "\r\n" + (two ? c.second + "\r\n" : ""));
    FormFixture f;
    f.dialogs.AnswerFile(folder / "run.csv");
    f.form.Button3Click();
    EXPECT_EQ(f.form.Label20.Caption(), c.shown + "  " + (two ? "lines 1-2 of 2" : "line 1 of 1") +
                                            "  " + folder / "run.csv");
    EXPECT_EQ(f.form.LogLines.Get(0), c.first);
    EXPECT_EQ(f.form.Label14.Caption(), c.x_stats);
  }
}

TEST(StoredLogTest, ARealTimeFileReplaysFromItsFirstLine) {
  FormFixture f;
  f.form.LogLines.Add("9:05:07.100, 001.00,-00.50,002.00");
  f.form.LogLines.Add("9:05:07.120, 000.50,-00.24,001.00");
  f.form.Button3Click();
  // Shown as the design shows line 0, and replayed as well.
  EXPECT_EQ(f.form.Label20.Caption(), "9:05:07.100, 001.00,-00.50,002.00  lines 1-2 of 2  ");
  EXPECT_EQ(f.form.Label14.Caption(), "max=1.00 min=0.50 avr=0.50");
  EXPECT_EQ(f.form.Label15.Caption(), "max=-0.22 min=-0.50 avr=-0.22");
  EXPECT_EQ(f.form.Label16.Caption(), "max=2.00 min=1.00 avr=1.00");
}

}  // namespace
}  // namespace varo
