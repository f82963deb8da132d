#include "cli/batched_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::MemoryDisk;

constexpr char kLine[] = "10:23:45.000, 000.50,-01.00,001.00\r\n";
constexpr std::size_t kLineBytes = sizeof kLine - 1;

TEST(BatchedFilesTest, WritesReachTheDiskAtAFlushOrWhenTheFileCloses) {
  MemoryDisk disk;
  BatchedFiles files(disk);
  std::unique_ptr<OutputFile> file = files.CreateNew("/rec/A.csv");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Path(), "/rec/A.csv");
  file->Write(kLine, kLineBytes);
  file->Write("second\r\n", 8);
  EXPECT_EQ(disk.files["/rec/A.csv"], "");

  files.Flush();
  EXPECT_EQ(disk.files["/rec/A.csv"], std::string(kLine) + "second\r\n");
  file->Write("third\r\n", 7);
  file.reset();
  EXPECT_EQ(disk.files["/rec/A.csv"], std::string(kLine) + "second\r\nthird\r\n");
  EXPECT_EQ(files.TakeFailure(), "");
  EXPECT_EQ(files.NotWritten(), 0);
  // A name that is taken stays taken.
  EXPECT_EQ(files.CreateNew("/rec/A.csv"), nullptr);
}

TEST(BatchedFilesTest, ADiskWithRoomForPartTakesWholeLinesAndTheRestAreCounted) {
  MemoryDisk disk;
  disk.room = 2 * kLineBytes + kLineBytes / 2;
  BatchedFiles files(disk);
  std::unique_ptr<OutputFile> file = files.CreateNew("/rec/A.csv");
  for (int i = 0; i < 5; ++i) file->Write(kLine, kLineBytes);

  files.Flush();

  EXPECT_EQ(disk.files["/rec/A.csv"], std::string(kLine) + kLine);
  EXPECT_EQ(files.NotWritten(), 3);
  EXPECT_EQ(files.TakeFailure(), "Cannot write to file \"/rec/A.csv\". No space left on device.");
  EXPECT_EQ(files.TakeFailure(), "");
  // Room again: the next lines are written.
  disk.room = 1 << 20;
  file->Write(kLine, kLineBytes);
  file.reset();
  EXPECT_EQ(disk.files["/rec/A.csv"], std::string(kLine) + kLine + kLine);
  EXPECT_EQ(files.NotWritten(), 3);
}

TEST(BatchedFilesTest, AFileThatClosesOnAFullDiskIsCounted) {
  MemoryDisk disk;
  BatchedFiles files(disk);
  std::unique_ptr<OutputFile> file = files.CreateNew("/rec/A.csv");
  file->Write(kLine, kLineBytes);
  disk.room = 0;
  file.reset();
  EXPECT_EQ(files.NotWritten(), 1);
  EXPECT_NE(files.TakeFailure(), "");
}

}  // namespace
}  // namespace varo
