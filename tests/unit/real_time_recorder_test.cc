#include "recording/real_time_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "recording/save_intervals.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/recorder_views.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

constexpr SampleSettings k20Ms{20, 50, 50};
constexpr ScaledSample kSample{25, -12, 50};
constexpr char kValues[] = ", 000.50,-00.24,001.00";

DateTime At(int hour, int minute, int second) { return EncodeTime(hour, minute, second, 0); }

// The lines of a file; each must end in CR LF.
Lines LinesOf(const std::string& path) {
  const std::string text = testing::ReadFile(path);
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << " ends in a line without CR LF: " << text.substr(at);
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class RealTimeRecorderTest : public ::testing::Test {
 protected:
  // A live start clicked at the given time, with the dialog's answer.
  bool StartAt(DateTime click, std::optional<std::string> answer) {
    clock.time = click;
    views.AnswerFile(std::move(answer));
    return recorder.Start();
  }
  bool StartAt(DateTime click) { return StartAt(click, folder / "REAL_LOG.csv"); }

  // One live block of samples.
  void Samples(int count, const SampleSettings& settings = k20Ms,
               const ScaledSample& sample = kSample) {
    UnendedBlock(count, settings, sample);
    recorder.EndBlock();
  }
  void UnendedBlock(int count, const SampleSettings& settings = k20Ms,
                    const ScaledSample& sample = kSample) {
    for (int i = 0; i < count; ++i) recorder.RecordSample(sample, settings);
  }

  std::string Path(const std::string& name) const { return folder / name; }

  testing::TempFolder folder;
  testing::RecorderViews views;
  testing::FixedClock clock;
  testing::DiskThatFills files;
  RecorderSettings settings;
  RealTimeRecorder recorder{settings, views, views, clock, files};
};

TEST_F(RealTimeRecorderTest, StartAsksForAFileAndCreatesOneNamedWithTheClick) {
  ASSERT_TRUE(StartAt(At(10, 23, 45)));

  ASSERT_EQ(views.questions.size(), 1U);
  const SaveFileQuestion& asked = views.questions[0];
  EXPECT_FALSE(asked.overwrite_prompt);
  EXPECT_EQ(asked.offered_name, "REAL_LOG");
  EXPECT_EQ(asked.filter, "CSV files (*.csv)|*.CSV");
  EXPECT_EQ(settings.RecordBaseName, Path("REAL_LOG"));
  EXPECT_EQ(views.status, Path("REAL_LOG"));
  EXPECT_TRUE(recorder.State().Recording);
  EXPECT_EQ(recorder.FileName(), Path("REAL_LOG10_23_45.csv"));
  EXPECT_THAT(folder.Names(), ElementsAre("REAL_LOG10_23_45.csv"));
  EXPECT_EQ(testing::ReadFile(recorder.FileName()), "");
}

TEST_F(RealTimeRecorderTest, TheFirstLineCarriesTheTimeOfTheFirstSample) {
  ASSERT_TRUE(StartAt(At(10, 23, 45)));
  clock.time = At(10, 24, 5);  // the dialog stayed open a while
  Samples(2);
  EXPECT_THAT(
      LinesOf(Path("REAL_LOG10_23_45.csv")),
      ElementsAre(std::string("10:24:05.000") + kValues, std::string("10:24:05.020") + kValues));
}

TEST_F(RealTimeRecorderTest, TheLinesOfALiveBlockReachTheFileInOneWrite) {
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  const int before = files.writes;
  UnendedBlock(15);
  // They wait for the end of their block.
  EXPECT_EQ(files.writes, before);
  EXPECT_EQ(testing::ReadFile(recorder.FileName()), "");
  recorder.EndBlock();
  EXPECT_EQ(files.writes, before + 1);
  EXPECT_EQ(LinesOf(recorder.FileName()).size(), 15U);
  // A block of one line; an end of block with nothing waiting writes nothing.
  Samples(1);
  recorder.EndBlock();
  EXPECT_EQ(files.writes, before + 2);
  const Lines lines = LinesOf(recorder.FileName());
  ASSERT_EQ(lines.size(), 16U);
  EXPECT_EQ(lines.back(), std::string("10:00:00.300") + kValues);
}

TEST_F(RealTimeRecorderTest, ABlockAcrossARollOverPutsEachLineInItsOwnFile) {
  settings.SaveIntervalSec = 10;
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(490);
  const int before = files.writes;
  UnendedBlock(15);
  // The lines up to the roll-over are written as their file ends; the rest wait.
  EXPECT_EQ(files.writes, before + 1);
  const Lines first = LinesOf(Path("REAL_LOG10_00_00.csv"));
  ASSERT_EQ(first.size(), 500U);
  EXPECT_EQ(first.back(), std::string("10:00:09.980") + kValues);
  EXPECT_EQ(testing::ReadFile(Path("REAL_LOG10_00_09.csv")), "");
  recorder.EndBlock();
  EXPECT_EQ(files.writes, before + 2);
  const Lines second = LinesOf(Path("REAL_LOG10_00_09.csv"));
  ASSERT_EQ(second.size(), 5U);
  EXPECT_EQ(second.front(), std::string("10:00:10.000") + kValues);
}

TEST_F(RealTimeRecorderTest, EveryWayOutWritesTheLinesThatWait) {
  const struct {
    const char* name;
    std::function<void(std::optional<RealTimeRecorder>&)> leave;
  } ways[] = {
      {"Stop", [](std::optional<RealTimeRecorder>& own) { own->Stop(); }},
      {"a new start without a file",
       [this](std::optional<RealTimeRecorder>& own) {
         views.AnswerFile(std::nullopt);
         EXPECT_FALSE(own->Start());
       }},
      {"the recorder's end", [](std::optional<RealTimeRecorder>& own) { own.reset(); }},
  };
  int minute = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    std::optional<RealTimeRecorder> own;
    own.emplace(settings, views, views, clock, files);
    clock.time = At(10, ++minute, 0);
    views.AnswerFile(folder / "REAL_LOG.csv");
    ASSERT_TRUE(own->Start());
    const std::string path = own->FileName();
    own->RecordSample(kSample, k20Ms);
    own->EndBlock();
    for (int i = 0; i < 7; ++i) own->RecordSample(kSample, k20Ms);
    way.leave(own);
    const Lines lines = LinesOf(path);
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(lines.back(), "10:0" + std::to_string(minute) + ":00.140" + kValues);
  }
}

TEST_F(RealTimeRecorderTest, ACancelledChoiceRecordsNothing) {
  EXPECT_FALSE(StartAt(At(10, 23, 45), std::nullopt));
  Samples(100);
  EXPECT_FALSE(recorder.State().Recording);
  EXPECT_EQ(views.status, std::nullopt);
  EXPECT_TRUE(folder.Names().empty());
  recorder.Stop();
}

TEST_F(RealTimeRecorderTest, EachSecondCarriesTheMillisecondsOfItsPeriod) {
  for (const std::int32_t period : {20, 10, 5, 2, 1}) {
    const std::int32_t per_second = 1000 / period;
    ASSERT_TRUE(StartAt(At(9, 5, period)));
    Samples(2 * per_second + 1, {period, per_second, 50});
    const Lines lines = LinesOf(recorder.FileName());
    recorder.Stop();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * per_second + 1)) << period;
    char expected[4][40];
    std::snprintf(expected[0], sizeof expected[0], "9:05:%02d.000", period);
    std::snprintf(expected[1], sizeof expected[1], "9:05:%02d.%03d", period, period);
    std::snprintf(expected[2], sizeof expected[2], "9:05:%02d.%03d", period, 1000 - period);
    std::snprintf(expected[3], sizeof expected[3], "9:05:%02d.000", period + 1);
    EXPECT_EQ(lines[0], expected[0] + std::string(kValues)) << period;
    EXPECT_EQ(lines[1], expected[1] + std::string(kValues)) << period;
    EXPECT_EQ(lines[per_second - 1], expected[2] + std::string(kValues)) << period;
    EXPECT_EQ(lines[per_second], expected[3] + std::string(kValues)) << period;
  }
}

TEST_F(RealTimeRecorderTest, FilesRollOverAfterTheSaveIntervalNamedWithTheirLastSecond) {
  settings.SaveIntervalSec = SaveIntervalFor("10\xE7\xA7\x92");
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(499);
  clock.time = At(10, 0, 12);  // the PC clock runs 2 s ahead of the samples
  Samples(1);
  EXPECT_EQ(views.status, "0:00:02");
  clock.time = At(10, 0, 19);
  Samples(500);
  EXPECT_EQ(views.status, "0:00:01");
  Samples(200);

  EXPECT_THAT(folder.Names(),
              ElementsAre("REAL_LOG10_00_00.csv", "REAL_LOG10_00_09.csv", "REAL_LOG10_00_19.csv"));
  const Lines first = LinesOf(Path("REAL_LOG10_00_00.csv"));
  const Lines second = LinesOf(Path("REAL_LOG10_00_09.csv"));
  const Lines third = LinesOf(Path("REAL_LOG10_00_19.csv"));
  ASSERT_EQ(first.size(), 500U);
  ASSERT_EQ(second.size(), 500U);
  ASSERT_EQ(third.size(), 200U);
  EXPECT_EQ(first.front(), std::string("10:00:00.000") + kValues);
  EXPECT_EQ(first.back(), std::string("10:00:09.980") + kValues);
  EXPECT_EQ(second.front(), std::string("10:00:10.000") + kValues);
  EXPECT_EQ(third.front(), std::string("10:00:20.000") + kValues);
  EXPECT_EQ(third.back(), std::string("10:00:23.980") + kValues);
  EXPECT_EQ(recorder.FileName(), Path("REAL_LOG10_00_19.csv"));
}

TEST_F(RealTimeRecorderTest, TheClockIsReadAtTheClickTheFirstSampleAndEachRollOverOnly) {
  settings.SaveIntervalSec = 10;
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(1200);
  EXPECT_EQ(clock.time_reads, 4);
  // About one time text a second, not one a line.
  EXPECT_LE(clock.time_texts, 24 + 4);
}

TEST_F(RealTimeRecorderTest, AShorterSaveIntervalRollsOverAtTheNextLine) {
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(1200);  // 24 s of the 60 s file
  settings.SaveIntervalSec = SaveIntervalFor("10\xE7\xA7\x92");
  Samples(1 + 500 + 1);
  EXPECT_THAT(folder.Names(),
              ElementsAre("REAL_LOG10_00_00.csv", "REAL_LOG10_00_24.csv", "REAL_LOG10_00_34.csv"));
  const Lines first = LinesOf(Path("REAL_LOG10_00_00.csv"));
  const Lines second = LinesOf(Path("REAL_LOG10_00_24.csv"));
  ASSERT_EQ(first.size(), 1201U);
  ASSERT_EQ(second.size(), 500U);
  EXPECT_EQ(first.back(), std::string("10:00:24.000") + kValues);
  // The sample clock goes on where the cut-short file left it.
  EXPECT_EQ(second.front(), std::string("10:00:24.020") + kValues);
  EXPECT_EQ(second.back(), std::string("10:00:34.000") + kValues);
  EXPECT_THAT(LinesOf(Path("REAL_LOG10_00_34.csv")),
              ElementsAre(std::string("10:00:34.020") + kValues));
}

TEST_F(RealTimeRecorderTest, TheFileNameFollowsTheChosenNameAndTheTimeText) {
  std::filesystem::create_directory(folder / "my.data");
  struct Case {
    std::string chosen;
    std::string separator;
    bool twelve_hour;
    DateTime click;
    std::string file;
    std::string first_time;  // of the first line, a second after the click
  };
  const Case cases[] = {
      {folder / "run1", ":", false, At(10, 23, 45), "run110_23_45.csv", "10:23:46"},
      {folder / "my.data/run1.csv", ":", false, At(10, 23, 45), "my.data/run110_23_45.csv",
       "10:23:46"},
      {folder / "my.data/run1", ":", false, At(9, 5, 7), "my.data/run19_05_07.csv", "9:05:08"},
      {folder / "run2.txt", ".", false, At(10, 23, 45), "run210.23.45.csv", "10.23.46"},
      {folder / "run3.csv", ":", true, At(13, 5, 7), "run31_05_07 PM.csv", "1:05:08 PM"},
      {folder / "run4.csv", ":", true, At(0, 0, 7), "run412_00_07 AM.csv", "12:00:08 AM"},
  };
  for (const Case& c : cases) {
    clock.separator = c.separator;
    clock.twelve_hour = c.twelve_hour;
    ASSERT_TRUE(StartAt(c.click, c.chosen));
    clock.time = c.click + kOneSecond;
    Samples(1);
    EXPECT_EQ(recorder.FileName(), folder / c.file);
    EXPECT_THAT(LinesOf(folder / c.file), ElementsAre(c.first_time + ".000" + kValues)) << c.file;
  }
}

TEST_F(RealTimeRecorderTest, ARecordingGoesOnPastMidnightFromZeroHours) {
  settings.SaveIntervalSec = 10;
  ASSERT_TRUE(StartAt(At(23, 59, 55)));
  Samples(500 + 1);
  EXPECT_THAT(folder.Names(), ElementsAre("REAL_LOG0_00_04.csv", "REAL_LOG23_59_55.csv"));
  const Lines first = LinesOf(Path("REAL_LOG23_59_55.csv"));
  ASSERT_EQ(first.size(), 500U);
  EXPECT_EQ(first[249], std::string("23:59:59.980") + kValues);
  EXPECT_EQ(first[250], std::string("0:00:00.000") + kValues);
  EXPECT_THAT(LinesOf(Path("REAL_LOG0_00_04.csv")),
              ElementsAre(std::string("0:00:05.000") + kValues));
}

TEST_F(RealTimeRecorderTest, ARecordingNeverReplacesAFile) {
  testing::WriteFile(Path("REAL_LOG10_23_45-2.csv"), "someone else's\r\n");
  ASSERT_TRUE(StartAt(At(10, 23, 45)));
  Samples(3);
  // Started again within the same second.
  ASSERT_TRUE(StartAt(At(10, 23, 45)));
  Samples(2);
  EXPECT_EQ(recorder.FileName(), Path("REAL_LOG10_23_45-3.csv"));
  EXPECT_EQ(
      views.status,
      Path("REAL_LOG") + "  (REAL_LOG10_23_45.csv exists: recording to REAL_LOG10_23_45-3.csv)");
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_23_45.csv")).size(), 3U);
  EXPECT_EQ(testing::ReadFile(Path("REAL_LOG10_23_45-2.csv")), "someone else's\r\n");
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_23_45-3.csv")).size(), 2U);
}

TEST_F(RealTimeRecorderTest, ARollOverOntoATakenNameTakesTheNextFreeOne) {
  settings.SaveIntervalSec = 10;
  testing::WriteFile(Path("REAL_LOG10_00_09.csv"), "");
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(501);
  EXPECT_EQ(recorder.FileName(), Path("REAL_LOG10_00_09-2.csv"));
  EXPECT_EQ(views.status,
            "0:00:10  (REAL_LOG10_00_09.csv exists: recording to REAL_LOG10_00_09-2.csv)");
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_09-2.csv")).size(), 1U);
}

TEST_F(RealTimeRecorderTest, StartingAgainClosesTheOpenFileFirst) {
  ASSERT_TRUE(StartAt(At(10, 23, 45)));
  Samples(7);
  EXPECT_FALSE(StartAt(At(10, 23, 50), std::nullopt));
  EXPECT_FALSE(recorder.State().Recording);
  EXPECT_EQ(recorder.FileName(), "");
  Samples(5);
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_23_45.csv")).size(), 7U);
  EXPECT_THAT(folder.Names(), ElementsAre("REAL_LOG10_23_45.csv"));
}

TEST_F(RealTimeRecorderTest, StopClosesTheFileAndTheNextRunTakesItsOwnTimeBase) {
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(60);
  recorder.Stop();
  EXPECT_FALSE(recorder.State().Recording);
  Samples(5);
  recorder.Stop();
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_00.csv")).size(), 60U);

  ASSERT_TRUE(StartAt(At(11, 0, 0)));
  clock.time = At(11, 0, 3);
  Samples(1);
  EXPECT_THAT(LinesOf(Path("REAL_LOG11_00_00.csv")),
              ElementsAre(std::string("11:00:03.000") + kValues));
}

TEST_F(RealTimeRecorderTest, AFileThatCannotBeCreatedStopsTheStart) {
  const std::string base = folder / "gone/REAL_LOG";
  try {
    StartAt(At(10, 23, 45), base + ".csv");
    ADD_FAILURE() << "the start went on";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot create file \"" + base + "10_23_45.csv\". No such file or directory");
  }
  EXPECT_FALSE(recorder.State().Recording);
  EXPECT_EQ(views.status, base);
  Samples(10);
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_EQ(recorder.TakeFailure(), "");
}

TEST_F(RealTimeRecorderTest, AFullDiskIsToldWhenItFillsAndWithItsCountWhenWritingWorksAgain) {
  const std::size_t line_size = std::string("10:00:00.000").size() + sizeof kValues - 1 + 2;
  settings.SaveIntervalSec = 10;
  files.room = static_cast<long long>(line_size) * 100 + static_cast<long long>(line_size) / 2;
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(99);
  EXPECT_EQ(recorder.TakeFailure(), "");
  Samples(2);
  EXPECT_EQ(recorder.TakeFailure(), "Cannot write to file \"" + Path("REAL_LOG10_00_00.csv") +
                                        "\". No space left on device. Recording goes on; the "
                                        "lines that cannot be written are missing, and their "
                                        "count is shown beside the recording's name.");
  EXPECT_EQ(views.status, Path("REAL_LOG") + "  (1 line not written)");
  Samples(100);
  EXPECT_EQ(recorder.TakeFailure(), "");
  EXPECT_EQ(recorder.LinesNotWritten(), 101);
  EXPECT_EQ(views.status, Path("REAL_LOG") + "  (101 lines not written)");
  EXPECT_TRUE(recorder.State().Recording);

  files.MakeRoom();
  Samples(299);
  EXPECT_EQ(recorder.TakeFailure(), "Writing to \"" + Path("REAL_LOG10_00_00.csv") +
                                        "\" works again. The 101 lines before could not be "
                                        "written and are missing from the recording.");
  // The lines lost still took their place in time.
  const Lines first = LinesOf(Path("REAL_LOG10_00_00.csv"));
  ASSERT_EQ(first.size(), 100U + 299U);
  EXPECT_EQ(first[99], std::string("10:00:01.980") + kValues);
  EXPECT_EQ(first[100], std::string("10:00:04.020") + kValues);
  EXPECT_EQ(first.back(), std::string("10:00:09.980") + kValues);

  // Full again, in the next file: told again, and counted on with the rest
  // of the recording's.
  files.room = 0;
  Samples(2);
  EXPECT_THAT(recorder.TakeFailure(), HasSubstr(Path("REAL_LOG10_00_09.csv")));
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_09.csv")).size(), 0U);
  EXPECT_THAT(views.status.value_or(""), HasSubstr("(103 lines not written)"));
  files.MakeRoom();
  Samples(1);
  EXPECT_THAT(recorder.TakeFailure(), HasSubstr("The 2 lines before could not be written"));
  EXPECT_EQ(recorder.LinesNotWritten(), 103);

  // A new recording counts afresh.
  ASSERT_TRUE(StartAt(At(11, 0, 0)));
  EXPECT_EQ(recorder.LinesNotWritten(), 0);
  EXPECT_EQ(views.status, Path("REAL_LOG"));
}

// The block's one write fails; its lines are then tried one by one.
TEST_F(RealTimeRecorderTest, ABlockOnADiskWithRoomForPartTakesTheWholeLinesThatFit) {
  const long long line = static_cast<long long>(std::string("10:00:00.000").size()) +
                         static_cast<long long>(sizeof kValues) - 1 + 2;
  const struct {
    const char* name;
    long long room;
    int block;
    bool ended_by_stop;
    std::size_t written;
  } cases[] = {
      {"room for two and a half lines", 2 * line + line / 2, 5, false, 2},
      {"room for none", 0, 4, false, 0},
      {"room for the whole block", 5 * line, 5, false, 5},
      {"room for part, the block ended by Stop", 2 * line + line / 2, 5, true, 2},
  };
  int minute = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.MakeRoom();
    ASSERT_TRUE(StartAt(At(10, ++minute, 0)));
    const std::string path = recorder.FileName();
    const std::string second = "10:0" + std::to_string(minute) + ":00.";
    Samples(3);
    files.room = c.room;
    const int before = files.writes;
    UnendedBlock(c.block);
    if (c.ended_by_stop) {
      recorder.Stop();
    } else {
      recorder.EndBlock();
    }
    const auto lost = static_cast<std::int64_t>(static_cast<std::size_t>(c.block) - c.written);
    const Lines lines = LinesOf(path);
    ASSERT_EQ(lines.size(), 3 + c.written);
    EXPECT_EQ(recorder.LinesNotWritten(), lost);
    if (lost == 0) {
      EXPECT_EQ(files.writes, before + 1);
      EXPECT_EQ(recorder.TakeFailure(), "");
      EXPECT_EQ(recorder.FirstWriteFailure(), "");
      continue;
    }
    EXPECT_EQ(files.writes, before + 1 + c.block);
    const std::string reason = "Cannot write to file \"" + path + "\". No space left on device.";
    EXPECT_EQ(recorder.TakeFailure(), reason +
                                          " Recording goes on; the lines that cannot be written "
                                          "are missing, and their count is shown beside the "
                                          "recording's name.");
    EXPECT_EQ(recorder.FirstWriteFailure(), reason);
    EXPECT_EQ(views.status,
              Path("REAL_LOG") + "  (" + std::to_string(lost) + " lines not written)");
    if (c.ended_by_stop) continue;

    files.MakeRoom();
    Samples(2);
    EXPECT_EQ(recorder.TakeFailure(), "Writing to \"" + path + "\" works again. The " +
                                          std::to_string(lost) +
                                          " lines before could not be written and are missing "
                                          "from the recording.");
    const Lines after = LinesOf(path);
    ASSERT_EQ(after.size(), 3 + c.written + 2);
    // The lines lost still took their place in time.
    EXPECT_EQ(after.back(), second + std::to_string((3 + c.block + 1) * 20) + kValues);
  }
}

// A disk that stays full across a roll-over: both files miss lines, and the
// recording's count and the message when writing works again hold them all.
TEST_F(RealTimeRecorderTest, LinesMissingFromEachFileOfARecordingAreCountedTogether) {
  settings.SaveIntervalSec = 10;
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(490);
  files.room = 0;
  // The block's first 10 lines end the first file, its last 10 begin the next.
  Samples(20);
  EXPECT_THAT(folder.Names(), ElementsAre("REAL_LOG10_00_00.csv", "REAL_LOG10_00_09.csv"));
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_00.csv")).size(), 490U);
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_09.csv")).size(), 0U);
  // Told once, when the writes began to fail in the first file.
  EXPECT_EQ(recorder.TakeFailure(), "Cannot write to file \"" + Path("REAL_LOG10_00_00.csv") +
                                        "\". No space left on device. Recording goes on; the "
                                        "lines that cannot be written are missing, and their "
                                        "count is shown beside the recording's name.");
  EXPECT_EQ(recorder.LinesNotWritten(), 20);
  EXPECT_EQ(views.status, "0:00:10  (20 lines not written)");

  files.MakeRoom();
  Samples(1);
  EXPECT_EQ(recorder.TakeFailure(), "Writing to \"" + Path("REAL_LOG10_00_09.csv") +
                                        "\" works again. The 20 lines before could not be "
                                        "written and are missing from the recording.");
  EXPECT_EQ(recorder.LinesNotWritten(), 20);
  EXPECT_THAT(LinesOf(Path("REAL_LOG10_00_09.csv")),
              ElementsAre(std::string("10:00:10.200") + kValues));
}

// The block's one write fails and its lines are tried one by one: once one of
// them goes through, writing works again, and that is told with this block.
TEST_F(RealTimeRecorderTest, WritingThatWorksAgainWithinABlockIsToldWithThatBlock) {
  // -100.00 G: a line one byte longer than kSample's.
  constexpr ScaledSample kLonger{-5000, -12, 50};
  const long long line = static_cast<long long>(std::string("10:00:00.000").size()) +
                         static_cast<long long>(sizeof kValues) - 1 + 2;
  const struct {
    const char* name;
    int failed_before;  // lines of the block before that could not be written
    const char* lost;   // what the message when writing works again counts
  } cases[] = {
      {"the writes failing since the block before", 2,
       "3 lines before could not be written and are missing"},
      {"the writes failing from this block on", 0,
       "1 line before could not be written and is missing"},
  };
  int minute = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.MakeRoom();
    ASSERT_TRUE(StartAt(At(10, ++minute, 0)));
    const std::string path = recorder.FileName();
    const std::string reason = "Cannot write to file \"" + path +
                               "\". No space left on device. Recording goes on; the lines that "
                               "cannot be written are missing, and their count is shown beside "
                               "the recording's name.";
    files.room = 0;
    Samples(c.failed_before);
    EXPECT_EQ(recorder.TakeFailure(), c.failed_before > 0 ? reason : "");

    // Room for one line of kSample's: the longer line first fails, the next fits.
    files.room = line;
    UnendedBlock(1, k20Ms, kLonger);
    UnendedBlock(1);
    recorder.EndBlock();
    std::string told = c.failed_before > 0 ? std::string() : reason + '\n';
    told += "Writing to \"" + path + "\" works again. The ";
    told += c.lost;
    told += " from the recording.";
    EXPECT_EQ(recorder.TakeFailure(), told);
    EXPECT_EQ(LinesOf(path).size(), 1U);
    EXPECT_EQ(recorder.LinesNotWritten(), c.failed_before + 1);

    // Nothing is left to tell with the next block.
    files.MakeRoom();
    Samples(1);
    EXPECT_EQ(recorder.TakeFailure(), "");
    EXPECT_EQ(LinesOf(path).size(), 2U);
  }
}

TEST_F(RealTimeRecorderTest, ARollOverFileThatCannotBeCreatedEndsTheRecording) {
  settings.SaveIntervalSec = 10;
  ASSERT_TRUE(StartAt(At(10, 0, 0)));
  Samples(499);
  files.creates_fail = true;
  Samples(1);
  const std::string expected = "Recording stopped. Cannot create file \"" +
                               Path("REAL_LOG10_00_09.csv") + "\". No such file or directory.";
  EXPECT_EQ(recorder.TakeFailure(), expected);
  EXPECT_EQ(views.status, expected);
  EXPECT_FALSE(recorder.State().Recording);
  EXPECT_EQ(recorder.FileName(), "");
  files.creates_fail = false;
  Samples(600);
  EXPECT_EQ(LinesOf(Path("REAL_LOG10_00_00.csv")).size(), 500U);
  EXPECT_THAT(folder.Names(), ElementsAre("REAL_LOG10_00_00.csv"));
  EXPECT_EQ(recorder.TakeFailure(), "");
}

}  // namespace
}  // namespace varo
