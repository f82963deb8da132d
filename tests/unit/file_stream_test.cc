#include "platform/file_stream.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
  for (const bool whole : {false, true}) {
    try {
      SystemFiles files;
      whole ? static_cast<void>(files.CreateWhole(path, true))
            : static_cast<void>(files.CreateNew(path));
      ADD_FAILURE() << "created " << path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot create file \"" + path + "\". No such file or directory");
    }
  }
}

TEST(FileStreamTest, AFullDiskIsReportedWithTheFileAndTheReason) {
  auto file = FileStream::Open("/dev/full", FileStream::Mode::kReplace);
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

TEST(WholeFileTest, TheTargetChangesOnlyAtTheCommitAndNothingElseStaysBehind) {
  TempFolder folder;
  const std::string path = folder / "log.csv";
  WriteFile(path, "a longer old text than the new one\r\n");
  auto file = SystemFiles().CreateWhole(path, /*replace=*/true);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Path(), path);
  file->Write("new\r\n", 5);
  file->Write("more\r\n", 6);
  EXPECT_EQ(ReadFile(path), "a longer old text than the new one\r\n");
  file->Commit();
  EXPECT_EQ(ReadFile(path), "new\r\nmore\r\n");
  file.reset();
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"log.csv"});

  // A new name: the file appears only whole.
  auto fresh = SystemFiles().CreateWhole(folder / "fresh.csv", /*replace=*/false);
  ASSERT_NE(fresh, nullptr);
  fresh->Write("x\r\n", 3);
  EXPECT_FALSE(std::filesystem::exists(folder / "fresh.csv"));
  fresh->Commit();
  EXPECT_EQ(ReadFile(folder / "fresh.csv"), "x\r\n");
}

// Whatever goes wrong before the commit, the old file stays as it was (or no
// file appears) and the new bytes go.
TEST(WholeFileTest, AFailureLeavesTheOldFileAsItWasAndNoNewBytes) {
  const std::string old_text = "@1G=050\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n";
  struct Case {
    const char* what;
    bool old_file;
    std::function<void(WholeFile&, const std::string& path)> go_wrong;
  };
  const std::string big(4096, 'x');
  const Case cases[] = {
      {"the disk fills while it is written", true,
       [&](WholeFile& file, const std::string&) {
         FileSizeLimit limit(1000);
         EXPECT_THROW(file.Write(big.data(), big.size()), PlatformError);
         EXPECT_THROW(file.Commit(), PlatformError);
       }},
      {"the disk fills while a new file is written", false,
       [&](WholeFile& file, const std::string&) {
         FileSizeLimit limit(1000);
         EXPECT_THROW(file.Write(big.data(), big.size()), PlatformError);
       }},
      {"it is given up without a commit", true,
       [](WholeFile& file, const std::string&) { file.Write("half", 4); }},
      {"a new file is given up without a commit", false,
       [](WholeFile& file, const std::string&) { file.Write("half", 4); }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string path = folder / "log.csv";
    if (c.old_file) WriteFile(path, old_text);
    {
      auto file = SystemFiles().CreateWhole(path, /*replace=*/true);
      ASSERT_NE(file, nullptr) << c.what;
      c.go_wrong(*file, path);
    }
    if (c.old_file) {
      EXPECT_EQ(ReadFile(path), old_text) << c.what;
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"log.csv"}) << c.what;
    } else {
      EXPECT_TRUE(folder.Names().empty()) << c.what;
    }
  }
}

TEST(WholeFileTest, ANewFileNeverTakesANameThatWasTakenMeanwhile) {
  TempFolder folder;
  const std::string path = folder / "VARO_LOG.csv";
  SystemFiles files;
  WriteFile(path, "kept\r\n");
  EXPECT_EQ(files.CreateWhole(path, /*replace=*/false), nullptr);

  std::filesystem::remove(path);
  auto file = files.CreateWhole(path, /*replace=*/false);
  ASSERT_NE(file, nullptr);
  file->Write("new\r\n", 5);
  WriteFile(path, "came meanwhile\r\n");
  try {
    file->Commit();
    ADD_FAILURE() << "committed over a file that came meanwhile";
  } catch (const PlatformError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". File exists");
  }
  EXPECT_EQ(ReadFile(path), "came meanwhile\r\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"VARO_LOG.csv"});
}

TEST(WholeFileTest, AFolderADeviceOrAPipeIsNoFileToWrite) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "run.png");
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {folder / "run.png",
       "\"" + folder / "run.png" + "\" is a folder: give the name of a file to write."},
      {folder / "pipe.png", "\"" + folder / "pipe.png" +
                                "\" is a device or a pipe, not a file: give the name of a file "
                                "to write."},
      {"/dev/null",
       "\"/dev/null\" is a device or a pipe, not a file: give the name of a file to write."},
  };
  for (const Case& c : cases) {
    for (const bool replace : {false, true}) {
      try {
        SystemFiles().CreateWhole(c.path, replace);
        ADD_FAILURE() << "made a file for " << c.path;
      } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
      }
    }
  }
}

TEST(WholeFileTest, AReplacedFileKeepsWhoMayReadIt) {
  TempFolder folder;
  const std::string path = folder / "private.csv";
  WriteFile(path, "old\r\n");
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  auto file = SystemFiles().CreateWhole(path, /*replace=*/true);
  file->Write("new\r\n", 5);
  file->Commit();
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace varo
