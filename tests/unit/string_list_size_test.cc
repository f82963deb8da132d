#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "platform/string_list.h"
#include "tests/doubles/test_files.h"

namespace varo {
namespace {

// A file too large to load is refused with a message, not read into all the
// memory there is: one whose size says so at once, one without a size (a
// device that never ends) once the bound is read. The lines stay.
TEST(StringListSizeTest, AFileBeyondTheLoadBoundIsRefusedAndTheLinesStay) {
  testing::TempFolder folder;
  const std::string huge = folder / "disk.img.csv";
  testing::WriteFile(huge, "");
  // Sparse: 64 GiB on no disk space at all.
  ASSERT_EQ(::truncate(huge.c_str(), 64LL << 30), 0);
  StringList list;
  list.Add("kept");
  for (const std::string& path : {huge, std::string("/dev/zero")}) {
    try {
      list.LoadFromFile(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot read file \"" + path + "\". File too large: a list loads at most 256 MB.");
    }
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace varo
