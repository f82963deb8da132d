#include "platform/file_stream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/platform_error.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(FileStreamTest, ANewFileNeverTakesTheNameOfAnExistingOne) {
  TempFolder folder;
  SystemFiles files;
  WriteFile(folder / "taken.csv", "earlier recording\r\n");
  std::filesystem::create_symlink(folder / "nowhere", folder / "link.csv");

  EXPECT_EQ(files.CreateNew(folder / "taken.csv"), nullptr);
  EXPECT_EQ(files.CreateNew(folder / "link.csv"), nullptr);
  EXPECT_EQ(ReadFile(folder / "taken.csv"), "earlier recording\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

  auto file = files.CreateNew(folder / "new.csv");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Path(), folder / "new.csv");
  EXPECT_EQ(ReadFile(folder / "new.csv"), "");
}

TEST(FileStreamTest, ReplacingEmptiesAnExistingFile) {
  TempFolder folder;
  SystemFiles files;
  WriteFile(folder / "log.csv", "a longer text than the new one\r\n");
  EXPECT_TRUE(files.Exists(folder / "log.csv"));
  auto file = files.Replace(folder / "log.csv");
  file->Write("new\r\n", 5);
  EXPECT_EQ(ReadFile(folder / "log.csv"), "new\r\n");
}

TEST(FileStreamTest, EachWriteIsOnDiskWhenItReturns) {
  TempFolder folder;
  auto file = SystemFiles().CreateNew(folder / "live.csv");
  file->Write("first\r\n", 7);
  EXPECT_EQ(ReadFile(folder / "live.csv"), "first\r\n");
  file->Write("second\r\n", 8);
  EXPECT_EQ(ReadFile(folder / "live.csv"), "first\r\nsecond\r\n");
}

TEST(FileStreamTest, AFileThatCannotBeCreatedNamesItselfAndTheReason) {
  TempFolder folder;
  const std::string path = folder / "missing/run.csv";
  for (const bool replace : {false, true}) {
    try {
      SystemFiles files;
      replace ? files.Replace(path) : files.CreateNew(path);
      ADD_FAILURE() << "created " << path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot create file \"" + path + "\". No such file or directory");
    }
  }
}

TEST(FileStreamTest, AFullDiskIsReportedWithTheFileAndTheReason) {
  auto file = SystemFiles().Replace("/dev/full");
  try {
    file->Write("line\r\n", 6);
    ADD_FAILURE() << "the write went through";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot write to file \"/dev/full\". No space left on device");
  }
}

// A file size limit lets the system take only the first bytes of a write and
// refuse the rest, as a disk does that fills in the middle of a line.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(FileStreamTest, AWriteTheDiskTakesOnlyInPartLeavesNoPartOfIt) {
  TempFolder folder;
  auto file = SystemFiles().CreateNew(folder / "live.csv");
  const std::string line = "10:23:45.120, 000.50,-00.24,001.00\r\n";
  {
    FileSizeLimit limit(line.size() + 10);
    file->Write(line.data(), line.size());
    EXPECT_THROW(file->Write(line.data(), line.size()), PlatformError);
    EXPECT_EQ(ReadFile(folder / "live.csv"), line);
  }
  // Room again: the next line follows the last whole one.
  file->Write(line.data(), line.size());
  EXPECT_EQ(ReadFile(folder / "live.csv"), line + line);
}

}  // namespace
}  // namespace varo
