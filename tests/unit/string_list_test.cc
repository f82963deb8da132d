#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

using testing::TempFolder;
using testing::WriteFile;
using Lines = std::vector<std::string>;

TEST(StringListTest, TextSplitsAtEveryKindOfLineEndAndStopsAtAZeroByte) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\nthree", {"one", "two", "three"}},
      {"one\n\ntwo", {"one", "", "two"}},
      {"\n", {""}},
      {"one\r\r\n", {"one", ""}},
      {"one\n\r", {"one", ""}},
      {std::string("one\ntw\0o\nthree", 14), {"one", "tw"}},
      {std::string("\0one\n", 5), {}},
  };
  for (const Case& c : cases) {
    StringList list;
    list.Add("left from before");
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST(StringListTest, LoadFromFileReadsTheFileUpToAZeroByte) {
  TempFolder folder;
  WriteFile(folder / "log.csv", std::string("@1G=050\r\nfirst\r\nsec\0ond\r\nthird\r\n", 32));
  StringList list;
  list.LoadFromFile(folder / "log.csv");
  EXPECT_EQ(list.Lines(), (Lines{"@1G=050", "first", "sec"}));
}

TEST(StringListTest, LoadFromFileTakesABinaryFileAsText) {
  TempFolder folder;
  std::string bytes;
  for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
  WriteFile(folder / "picture.bin", bytes);
  StringList list;
  list.LoadFromFile(folder / "picture.bin");
  // 255..14, 13 (CR), 12, 11, 10 (LF), 9..1, and the zero byte ends the text.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0), bytes.substr(0, 242));
  EXPECT_EQ(list.Get(1), bytes.substr(243, 2));
  EXPECT_EQ(list.Get(2), bytes.substr(246, 9));
}

TEST(StringListTest, AFileThatCannotBeReadIsReportedAndTheLinesStay) {
  TempFolder folder;
  StringList list;
  list.Add("kept");
  for (const std::string& path : {folder / "missing.csv", folder.Path()}) {
    try {
      list.LoadFromFile(path);
      ADD_FAILURE() << "read " << path;
    } catch (const PlatformError& error) {
      EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(list.Lines(), Lines{"kept"});
  }
}

// Opening a named pipe would wait for a writer, and a device may never end:
// both are refused unread, at once, and the lines stay.
TEST(StringListTest, WhatIsNoRegularFileIsRefusedUnreadAndTheLinesStay) {
  TempFolder folder;
  testing::MakeFifoNobodyWrites(folder / "pipe.csv");
  struct Case {
    std::string path;
    std::string kind;
  };
  const Case cases[] = {
      {"/dev/null", "a device"},
      {folder / "pipe.csv", "a named pipe"},
  };
  for (const Case& c : cases) {
    StringList list;
    list.Add("kept");
    try {
      list.LoadFromFile(c.path);
      ADD_FAILURE() << "read " << c.path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot read file \"" + c.path + "\". It is " + c.kind + ", not a regular file.");
    }
    EXPECT_EQ(list.Lines(), Lines{"kept"});
  }
}

TEST(StringListTest, SavingEndsEveryLineWithCrLfInOneWrite) {
  TempFolder folder;
  StringList list;
  list.Add("@1G=100");
  list.Add("");
  list.Add("2010/01/17 20:21:39.420,-112,-085,-051,-17.8");
  list.SaveToStream(*SystemFiles().CreateNew(folder / "log.csv"));
  EXPECT_EQ(testing::ReadFile(folder / "log.csv"),
            "@1G=100\r\n\r\n2010/01/17 20:21:39.420,-112,-085,-051,-17.8\r\n");
  EXPECT_EQ(StringList().Text(), "");
}

}  // namespace
}  // namespace varo
