#include "platform/line_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/string_list.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using Lines = std::vector<std::string>;

Lines LinesOf(const std::string& path, std::size_t block_bytes) {
  LineFile file(path, block_bytes);
  Lines lines;
  std::string_view line;
  while (file.Next(line)) lines.emplace_back(line);
  return lines;
}

// Whatever the blocks it is read in, a file gives the lines a list loads.
TEST(LineFileTest, GivesTheLinesAListLoadsWhateverItsBlocks) {
  const std::string texts[] = {
      "",
      "one",
      "one\r\ntwo\r\n",
      "one\rtwo\nthree",
      "one\n\ntwo",
      "\n",
      "one\r\r\n",
      "one\n\r",
      "one\r",
      "\r\n\r\n",
      std::string("one\ntw\0o\nthree", 14),
      std::string("\0one\n", 5),
      "10:23:45.000, -00.50,000.00,001.00\r\n10:23:45.005, -00.48,-00.02,001.00\r\n",
  };
  TempFolder folder;
  for (const std::string& text : texts) {
    WriteFile(folder / "log.csv", text);
    StringList list;
    list.SetText(text);
    for (const std::size_t block : {1, 2, 3, 7, 64, 65536}) {
      EXPECT_EQ(LinesOf(folder / "log.csv", block), list.Lines())
          << ::testing::PrintToString(text) << " in blocks of " << block;
    }
  }
}

TEST(LineFileTest, ALineLongerThanItsBoundIsCutAndTheNextOneIsWhole) {
  TempFolder folder;
  const std::string longest(LineFile::kMostLineBytes, 'a');
  const std::string longer(LineFile::kMostLineBytes * 3 + 5, 'b');
  WriteFile(folder / "log.csv", longest + "\r\n" + longer + "\r\nnext\r\n" + longer);
  for (const std::size_t block : {7, 4096, 65536}) {
    LineFile file(folder / "log.csv", block);
    std::string_view line;
    ASSERT_TRUE(file.Next(line));
    EXPECT_EQ(line, longest);
    EXPECT_FALSE(file.Cut());
    ASSERT_TRUE(file.Next(line));
    EXPECT_EQ(line, longer.substr(0, LineFile::kMostLineBytes));
    EXPECT_TRUE(file.Cut());
    ASSERT_TRUE(file.Next(line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(file.Cut());
    ASSERT_TRUE(file.Next(line));
    EXPECT_TRUE(file.Cut());
    EXPECT_TRUE(file.Unended());
    EXPECT_EQ(line.size(), LineFile::kMostLineBytes);
    EXPECT_FALSE(file.Next(line));
  }
}

TEST(LineFileTest, SaysWhetherTheTextEndedAtAZeroByte) {
  TempFolder folder;
  WriteFile(folder / "whole.csv", "one\r\ntwo\r\n");
  WriteFile(folder / "zeros.csv", std::string("one\r\ntwo\r\n\0\0\0", 13));
  for (const char* name : {"whole.csv", "zeros.csv"}) {
    LineFile file(folder / name);
    std::string_view line;
    while (file.Next(line)) {
    }
    EXPECT_EQ(file.EndedAtZeroByte(), std::string(name) == "zeros.csv") << name;
  }
}

TEST(LineFileTest, FoldersPipesAndMissingFilesAreRefusedUnread) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {folder.Path(), "Is a directory"},
      {folder / "pipe", "It is a named pipe, not a regular file."},
      {folder / "missing.csv", "No such file or directory"},
      {"/dev/null", "It is a device, not a regular file."},
  };
  for (const auto& c : cases) {
    try {
      LineFile file(c.path);
      ADD_FAILURE() << c.path << " was opened";
    } catch (const PlatformError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace varo
