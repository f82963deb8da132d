// Recording live samples as the window starts, feeds and ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tests/doubles/form_fixture.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::FormFixture;
using testing::OpenInThisProcess;
using testing::ReadFile;
using testing::TempFolder;

std::string Frame(int x, int y, int z) {
  char frame[16];
  std::snprintf(frame, sizeof frame, "G%02X%02X%02X5", x & 0xFF, y & 0xFF, z & 0xFF);
  return frame;
}

// Whether this process holds the file open.
bool HeldOpen(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// Frame i of the sequence the golden file was written for.
std::string SequenceFrame(int i) { return Frame(i % 50 - 25, -(i % 30), 50); }

struct RecordingFixture : FormFixture {
  RecordingFixture() {
    clock.time = (10 * 3600 + 23 * 60 + 45) / 86400.0;
    // The instrument samples every 5 ms.
    form.ComboBox1.SetText("1min");
    form.ComboBox1Change();
    port.Arrive(testing::Report({"@T=02", "@I=A"}));
    port.TakeSent();
  }
  void StartLive(const std::string& chosen) {
    dialogs.AnswerFile(chosen);
    form.Button1Click();
  }
  void SendSequence(int first, int count) {
    std::string bytes;
    for (int i = first; i < first + count; ++i) bytes += SequenceFrame(i);
    port.Arrive(bytes);
  }
  TempFolder folder;
};

TEST(LiveRecordingTest, EveryLiveSampleIsALineOfTheFileUntilStop) {
  RecordingFixture f;
  f.StartLive(f.folder / "run1.csv");
  EXPECT_EQ(f.port.TakeSent(), "x");
  EXPECT_TRUE(f.form.Label20.Visible());
  EXPECT_EQ(f.form.Label20.Caption(), f.folder / "run1");
  // In events of several sizes, as the line delivers them.
  f.SendSequence(0, 3);
  f.SendSequence(3, 64);
  f.SendSequence(67, 138);
  const std::string path = f.folder / "run110_23_45.csv";
  // Complete on disk at any moment, before the file is closed.
  EXPECT_EQ(ReadFile(path), ReadFile(VARO_TEST_DATA "/live_recording.csv"));
  f.form.Button2Click();
  f.SendSequence(205, 3);  // frames still on their way after Stop
  EXPECT_EQ(ReadFile(path), ReadFile(VARO_TEST_DATA "/live_recording.csv"));
  EXPECT_EQ(f.folder.Names(), std::vector<std::string>{"run110_23_45.csv"});
}

TEST(LiveRecordingTest, EachEventsLinesReachTheFileInOneWrite) {
  RecordingFixture f;
  // Ten seconds, 2000 lines a file at 5 ms.
  f.form.ComboBox3.SetText("10\xE7\xA7\x92");
  f.form.ComboBox3Change();
  f.StartLive(f.folder / "run.csv");
  int before = f.files.writes;
  f.SendSequence(0, 15);
  EXPECT_EQ(f.files.writes, before + 1);
  f.SendSequence(15, 190);
  EXPECT_EQ(f.files.writes, before + 2);
  EXPECT_EQ(ReadFile(f.folder / "run10_23_45.csv"), ReadFile(VARO_TEST_DATA "/live_recording.csv"));
  for (int i = 205; i < 1990; i += 200) f.SendSequence(i, std::min(200, 1990 - i));
  // An event across the roll-over: one write into each file.
  before = f.files.writes;
  f.SendSequence(1990, 15);
  EXPECT_EQ(f.files.writes, before + 2);
  const std::string first = ReadFile(f.folder / "run10_23_45.csv");
  const std::string second = ReadFile(f.folder / "run10_23_54.csv");
  const std::size_t line = first.find('\n') + 1;
  EXPECT_EQ(first.size(), 2000 * line);
  EXPECT_EQ(second.size(), 5 * line);
  EXPECT_EQ(second.substr(0, 13), "10:23:55.000,");
}

// The gain is a display aid: the chart draws the gained values, while the file
// holds the instrument's values in G whatever the gain.
TEST(LiveRecordingTest, TheFileHoldsTheSameLinesAtEveryGain) {
  for (const int gain : {1, 2, 4, 8}) {
    SCOPED_TRACE(gain);
    RecordingFixture f;
    while (f.form.gain.Exaggeration != gain) f.form.Button8Click();
    f.StartLive(f.folder / "run1.csv");
    f.SendSequence(0, 205);
    // The last frame's Z is 1 G.
    EXPECT_EQ(f.form.chart.Sweep().LastTraceY[kAxisZ], 150 - 50 * gain);
    EXPECT_EQ(ReadFile(f.folder / "run110_23_45.csv"),
              ReadFile(VARO_TEST_DATA "/live_recording.csv"));
  }
}

TEST(LiveRecordingTest, ALogSavedWhileRecordingLeavesTheRollOverFilesWhereTheyWere) {
  RecordingFixture f;
  f.form.ComboBox3.SetText("10\xE7\xA7\x92");
  f.form.ComboBox3Change();
  // A download of no records, held unsaved while the recording runs.
  f.form.Label6Click();
  f.port.Arrive("\r\n#");
  ASSERT_TRUE(f.form.Button5.Visible());
  f.StartLive(f.folder / "rec.csv");
  for (int i = 0; i < 1000; i += 200) f.SendSequence(i, 200);
  std::filesystem::create_directory(f.folder / "other");
  f.dialogs.AnswerFile(f.folder / "other/log.csv");
  f.form.Button5Click();
  ASSERT_EQ(ReadFile(f.folder / "other/log.csv"), "@1G=050\r\n");
  for (int i = 1000; i < 2010; i += 202) f.SendSequence(i, 202);
  EXPECT_EQ(f.folder.Names(),
            (std::vector<std::string>{"other", "rec10_23_45.csv", "rec10_23_54.csv"}));
  EXPECT_EQ(ReadFile(f.folder / "rec10_23_54.csv").size(),
            10 * (ReadFile(f.folder / "rec10_23_45.csv").find('\n') + 1));
}

// One save dialog serves the recording and the log save: each offers the name
// the other chose last, the recording always "REAL_LOG", with its own prompt.
TEST(LiveRecordingTest, TheRecordingAndTheLogSaveShareTheSaveDialog) {
  RecordingFixture f;
  f.form.SaveDialog1.default_ext = "csv";
  f.form.Label6Click();
  f.port.Arrive("\r\n#");
  f.StartLive(f.folder / "rec.csv");
  f.form.Button2Click();
  f.dialogs.AnswerFile(f.folder / "log.txt");
  f.form.Button5Click();
  f.StartLive(f.folder / "rec2.csv");

  const std::vector<FileDialog>& shown = f.dialogs.file_dialogs_shown;
  ASSERT_EQ(shown.size(), 3U);
  EXPECT_EQ(shown[0].file_name, "REAL_LOG");
  EXPECT_FALSE(shown[0].overwrite_prompt);
  EXPECT_EQ(shown[1].file_name, f.folder / "rec.csv");
  EXPECT_TRUE(shown[1].overwrite_prompt);
  EXPECT_EQ(shown[2].file_name, "REAL_LOG");
  EXPECT_FALSE(shown[2].overwrite_prompt);
  for (const FileDialog& dialog : shown) {
    EXPECT_EQ(dialog.filter, "CSV files (*.csv)|*.CSV");
    EXPECT_EQ(dialog.default_ext, "csv");
  }
  // The name really written is what the dialog offers next.
  EXPECT_EQ(f.form.SaveDialog1.file_name, f.folder / "rec2.csv");
  f.form.Button2Click();
  f.form.Label6Click();
  f.port.Arrive("\r\n#");
  f.form.SaveDialog1.file_name = f.folder / "log.txt";
  f.dialogs.AnswerFile(f.folder / "log.txt");
  f.form.Button5Click();
  EXPECT_EQ(f.form.SaveDialog1.file_name, f.folder / "log.csv");
}

TEST(LiveRecordingTest, WithoutAChosenFileLiveModeRunsAndNothingIsWritten) {
  RecordingFixture f;
  f.form.Button1Click();  // the dialog is cancelled
  EXPECT_EQ(f.port.TakeSent(), "x");
  EXPECT_FALSE(f.form.Label20.Visible());
  f.SendSequence(0, 10);
  EXPECT_TRUE(f.folder.Names().empty());
}

TEST(LiveRecordingTest, AFileThatCannotBeCreatedStopsTheLiveStart) {
  RecordingFixture f;
  f.form.LogLines.Add("a downloaded line");
  f.dialogs.AnswerFile(f.folder / "no-such-folder/run1.csv");
  EXPECT_THROW(f.form.Button1Click(), PlatformError);
  EXPECT_EQ(f.port.TakeSent(), "");
  EXPECT_NE(f.form.link.LinkState(), LiveStream);
  EXPECT_TRUE(f.form.Button1.Visible());
  EXPECT_EQ(f.form.LogLines.Count(), 0);
  EXPECT_EQ(f.form.Label20.Caption(), f.folder / "no-such-folder/run1");
}

TEST(LiveRecordingTest, ALiveStartWhosePortCannotBeOpenedLeavesNoFileOpen) {
  RecordingFixture f;
  f.form.Button9Click();
  f.port.FailOpens("COM33 (/dev/pts/9) cannot be opened: the port is in use");
  EXPECT_THROW(f.StartLive(f.folder / "run1.csv"), PlatformError);
  ASSERT_EQ(f.folder.Names(), std::vector<std::string>{"run110_23_45.csv"});
  EXPECT_FALSE(OpenInThisProcess(f.folder / "run110_23_45.csv"));
  // Once the port opens, the live start records as ever.
  f.port.FailOpens("");
  f.StartLive(f.folder / "run2.csv");
  f.SendSequence(0, 3);
  EXPECT_EQ(ReadFile(f.folder / "run210_23_45.csv").size(),
            3 * (ReadFile(f.folder / "run210_23_45.csv").find('\n') + 1));
}

TEST(LiveRecordingTest, AFullDiskIsToldOnceAndTheLinesBeforeItStay) {
  RecordingFixture f;
  f.StartLive(f.folder / "run1.csv");
  f.SendSequence(0, 3);
  f.files.room = 0;
  // The whole event is handled before the failure is told.
  EXPECT_THROW(f.SendSequence(3, 64), PlatformError);
  EXPECT_EQ(f.form.stats.Count, 3 + 64);
  EXPECT_NO_THROW(f.SendSequence(67, 10));
  const std::string golden = ReadFile(VARO_TEST_DATA "/live_recording.csv");
  const std::size_t line = golden.find('\n') + 1;
  EXPECT_EQ(ReadFile(f.folder / "run110_23_45.csv"), golden.substr(0, 3 * line));
  // Recording goes on: lines written again once there is room, and the
  // lines lost meanwhile told by their count.
  f.files.room = 1 << 20;
  try {
    f.SendSequence(77, 1);
    ADD_FAILURE() << "the lines lost were not told";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string(error.what()).find("The 74 lines before could not be written"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(ReadFile(f.folder / "run110_23_45.csv").size(), 4 * line);
}

TEST(LiveRecordingTest, EveryRoadOutOfLiveModeClosesTheFile) {
  const struct {
    const char* name;
    std::function<void(RecordingFixture&)> leave;
  } roads[] = {
      {"Stop", [](RecordingFixture& f) { f.form.Button2Click(); }},
      {"a download", [](RecordingFixture& f) { f.form.Label6Click(); }},
      {"the port lost",
       [](RecordingFixture& f) { EXPECT_THROW(f.port.Vanish("gone"), PlatformError); }},
      {"a new live start without a file", [](RecordingFixture& f) { f.form.Button1Click(); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    RecordingFixture f;
    f.StartLive(f.folder / "run1.csv");
    f.SendSequence(0, 5);
    ASSERT_TRUE(HeldOpen(f.folder / "run110_23_45.csv"));
    road.leave(f);
    EXPECT_FALSE(HeldOpen(f.folder / "run110_23_45.csv"));
    // Whatever comes now is not written into that file.
    f.port.SetOpen(true);
    f.SendSequence(5, 5);
    const std::string golden = ReadFile(VARO_TEST_DATA "/live_recording.csv");
    EXPECT_EQ(ReadFile(f.folder / "run110_23_45.csv"),
              golden.substr(0, 5 * (golden.find('\n') + 1)));
  }
}

TEST(LiveRecordingTest, TheSaveIntervalIsChosenByTheUserAndRollsFilesOver) {
  RecordingFixture f;
  // "10秒", ten seconds; at 5 ms that is 2000 lines a file.
  f.form.ComboBox3.SetText("10\xE7\xA7\x92");
  f.form.ComboBox3Change();
  EXPECT_EQ(f.form.recorder.SaveIntervalSec, 10);
  f.StartLive(f.folder / "run.csv");
  for (int i = 0; i < 2010; i += 201) f.SendSequence(i, std::min(201, 2010 - i));
  EXPECT_EQ(f.folder.Names(), (std::vector<std::string>{"run10_23_45.csv", "run10_23_54.csv"}));
  const std::string second = ReadFile(f.folder / "run10_23_54.csv");
  EXPECT_EQ(second.substr(0, 13), "10:23:55.000,");
  EXPECT_EQ(second.size(), 10 * (second.find('\n') + 1));
  // A text the program sets (while a report comes in) changes nothing.
  f.form.ComboBox3.SetText("10\xE5\x88\x86");
  EXPECT_EQ(f.form.recorder.SaveIntervalSec, 10);
  // Any other text the user types gives the default minute.
  f.form.ComboBox3.SetText("7");
  f.form.ComboBox3Change();
  EXPECT_EQ(f.form.recorder.SaveIntervalSec, 60);
  // Every choice of the list.
  const std::pair<const char*, std::int32_t> choices[] = {
      {"10\xE7\xA7\x92", 10},   {"1\xE5\x88\x86", 60},    {"10\xE5\x88\x86", 600},
      {"30\xE5\x88\x86", 1800}, {"60\xE5\x88\x86", 3600}, {"120\xE5\x88\x86", 7200},
  };
  for (const auto& [text, seconds] : choices) {
    f.form.ComboBox3.SetText(text);
    f.form.ComboBox3Change();
    EXPECT_EQ(f.form.recorder.SaveIntervalSec, seconds) << text;
  }
}

}  // namespace
}  // namespace varo
