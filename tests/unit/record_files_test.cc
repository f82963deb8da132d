#include "recording/record_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace varo {
namespace {

TEST(RecordFilesTest, TheBaseNameIsCutAtTheFirstDotOfTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/u/data/run1.csv", "/home/u/data/run1"},
      {"/home/u/my.data/run1.csv", "/home/u/my.data/run1"},
      {"/home/u/my.data/run1", "/home/u/my.data/run1"},
      {"/home/u/REAL_LOG", "/home/u/REAL_LOG"},
      {"/home/u/run.v2.csv", "/home/u/run"},
      {"/home/u/my.data/run.2024.csv", "/home/u/my.data/run"},
      {"/home/u/.hidden", "/home/u/.hidden"},
      {"/home/u/.hidden.csv", "/home/u/.hidden"},
      {"/home/u/my.data/", "/home/u/my.data/"},
      {"D:\\my.data\\run1.csv", "D:\\my.data\\run1"},
      {"run1.", "run1"},
      {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(RecordBaseNameOf(path), base) << path;
}

TEST(RecordFilesTest, FileNamesCarryTheTimeTextWithUnderscoresForColons) {
  struct Case {
    const char* time_text;
    int copy;
    const char* name;
  };
  const Case cases[] = {
      {"10:23:45", 1, "/d/REAL_LOG10_23_45.csv"},
      {"9:05:07", 1, "/d/REAL_LOG9_05_07.csv"},
      {"1:05:07 PM", 1, "/d/REAL_LOG1_05_07 PM.csv"},
      {"13.05.07", 1, "/d/REAL_LOG13.05.07.csv"},
      {"10:23:45", 2, "/d/REAL_LOG10_23_45-2.csv"},
      {"10:23:45", 13, "/d/REAL_LOG10_23_45-13.csv"},
      {"1/2/3", 1, "/d/REAL_LOG1_2_3.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecordFileName("/d/REAL_LOG", c.time_text, c.copy), c.name) << c.time_text;
  }
}

}  // namespace
}  // namespace varo
