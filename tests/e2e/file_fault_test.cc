// Faults of the files, end to end: the disk filling while live mode records,
// and replay files that cannot be read, are binary, empty or enormous. The
// recording keeps every line written before the disk filled, each failure is
// told once, and the program goes on answering.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/doubles/test_files.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/fault_records.h"

namespace varo::testing {
namespace {

using FileFaultTest = EndToEndTest;

TEST_F(FileFaultTest, ADiskFillingWhileRecordingKeepsEveryWholeLineAndSaysSoOnce) {
  const std::string folder = TempRoot() + "/records";
  std::filesystem::create_directory(folder);
  const std::string frame_log = TempRoot() + "/frames.txt";
  DiskThatFills disk;
  constexpr long long kRoom = 5000;  // some 140 lines
  disk.room = kRoom;
  UseFiles(disk);
  StartSim({"--log-frames", frame_log});
  StartProgram();
  ASSERT_TRUE(Connect());
  // The user reads the box for a while, in an event loop of its own; the
  // frames arriving meanwhile wait in the port.
  std::size_t frames_at_box = 0;
  std::size_t frames_after_box = 0;
  int waiting_after_box = 0;
  WhileErrorBoxOpen([&] {
    frames_at_box = LinesIn(frame_log);
    QEventLoop box;
    QTimer::singleShot(1000, &box, &QEventLoop::quit);
    box.exec();
    frames_after_box = LinesIn(frame_log);
    waiting_after_box = Port().InBuffUsed();
  });
  Dialogs().AnswerFile(folder + "/REAL.csv");
  QTest::mouseClick(Window().WidgetFor("Button1"), Qt::LeftButton);
  ASSERT_EQ(Form().link.LinkState(), LiveStream);

  ASSERT_TRUE(WaitUntil([this] { return !Errors().empty(); }));
  EXPECT_GT(frames_after_box, frames_at_box + 100);
  // Once it is dismissed they are taken: the queue drains.
  ASSERT_TRUE(WaitUntil([this] { return Port().InBuffUsed() < 64; })) << Port().InBuffUsed();
  EXPECT_GT(waiting_after_box, 50 * 8);
  // Many more frames after the box was dismissed: the full disk is not told
  // again for this file.
  ASSERT_TRUE(WaitUntil([&] { return LinesIn(frame_log) > frames_after_box + 200; }));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("No space left on device"), std::string::npos) << Errors()[0];
  EXPECT_NE(Errors()[0].find("Recording goes on"), std::string::npos) << Errors()[0];

  // Stop brings the report back: the program answers.
  QTest::mouseClick(Window().WidgetFor("Button2"), Qt::LeftButton);
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(Errors().size(), 1u);

  // The file holds whole lines only, as many as the room took, and they are
  // the first frames sent, in order.
  const std::vector<std::filesystem::path> files{std::filesystem::directory_iterator(folder),
                                                 std::filesystem::directory_iterator()};
  ASSERT_EQ(files.size(), 1u);
  const std::string text = ReadFile(files[0].string());
  const std::vector<std::string> lines = LinesOf(text);
  ASSERT_FALSE(lines.empty());
  const std::size_t line_bytes = lines[0].size() + 2;
  EXPECT_EQ(text.size(), lines.size() * line_bytes);
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kRoom) / line_bytes);
  const std::vector<std::string> frames = LinesOf(ReadFile(frame_log));
  ASSERT_GE(frames.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(ValuesOf(lines[i]), RecordedValues(frames[i])) << i;
  }
}

struct ReplayCase {
  const char* name;
  // Makes the file at path.
  void (*make)(const std::string& path);
  // The message the replay ends with; empty: it replays.
  const char* message;
  // The held log is replaced by the file's lines.
  bool replaces_log;
};

void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.name; }

void MakeFolder(const std::string& path) { std::filesystem::create_directory(path); }
void MakeNothing(const std::string&) {}
void MakeEmpty(const std::string& path) { WriteFile(path, ""); }
void MakeBinary(const std::string& path) {
  std::string bytes;
  for (int i = 0; i < 64 * 1024; ++i) bytes += static_cast<char>(1 + (i * 7919) % 255);
  WriteFile(path, bytes + '\0' + "after the zero byte");
}
// 64 GiB of nothing, on no disk space.
void MakeEnormous(const std::string& path) {
  WriteFile(path, "");
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
}
// Half a million real-time lines: large, and still a replay.
void MakeLong(const std::string& path) {
  std::string text;
  for (int i = 0; i < 500000; ++i) text += "10:00:00.000, 000.50,-00.24,001.00\r\n";
  WriteFile(path, text);
}

const ReplayCase kReplayCases[] = {
    {"AFolder", MakeFolder, "Is a directory", false},
    {"AMissingFile", MakeNothing, "No such file or directory", false},
    {"AnEmptyFile", MakeEmpty, "There is nothing to replay", true},
    {"AnEnormousFile", MakeEnormous, "File too large", false},
    {"ABinaryFile", MakeBinary, "", true},
    {"AVeryLongFile", MakeLong, "", true},
    {"ANamedPipe", MakeFifoNobodyWrites, "It is a named pipe, not a regular file.", false},
};

class ReplayFaultTest : public EndToEndTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayFaultTest, TheReplayEndsWithOneMessageOrReplaysAndTheProgramAnswers) {
  const ReplayCase& c = GetParam();
  const std::string path = TempRoot() + "/replay.csv";
  c.make(path);
  StartSim({});
  StartProgram();
  ASSERT_TRUE(Connect());
  const std::vector<std::string> held = {"@1G=050", "2026/06/01 08:00:00.000,0005,-006,0007,000.0"};
  for (const std::string& line : held) Form().LogLines.Add(line);

  Dialogs().AnswerFile(path);
  Run([this] { Form().Button3Click(); });
  if (*c.message != '\0') {
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(c.message), std::string::npos) << Errors()[0];
  } else {
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_NE(TextOf("Label20").find(path), std::string::npos) << TextOf("Label20");
  }
  if (c.replaces_log) {
    EXPECT_NE(Form().LogLines.Lines(), held);
  } else {
    EXPECT_EQ(Form().LogLines.Lines(), held);
  }

  // The program answers: a setting sent brings the instrument's report.
  Form().Label4.SetCaption("");
  Window().SyncControls();
  Run([this] {
    Form().ComboBox2.SetText("5msec");
    Form().ComboBox2Change();
  });
  ASSERT_TRUE(WaitForReport());
  EXPECT_EQ(TextOf("Label4"), "My_Id=01");
  EXPECT_EQ(Errors().size(), *c.message != '\0' ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayFaultTest, ::testing::ValuesIn(kReplayCases),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace varo::testing
