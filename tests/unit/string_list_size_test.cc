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
// memory there is; a device that never ends is no file and is not read at
// all. The lines stay.
TEST(StringListSizeTest, AFileBeyondTheLoadBoundIsRefusedAndTheLinesStay) {
  testing::TempFolder folder;
  const std::string huge = folder / "disk.img.csv";
  testing::WriteFile(huge, "");
  // Sparse: 64 GiB on no disk space at all.
  ASSERT_EQ(::truncate(huge.c_str(), 64LL << 30), 0);
  StringList list;
  list.Add("kept");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {huge, "File too large: a list loads at most 256 MB."},
      {"/dev/zero", "It is a device, not a regular file."},
  };
  for (const Case& c : cases) {
    try {
      list.LoadFromFile(c.path);
      ADD_FAILURE() << "loaded " << c.path;
    } catch (const PlatformError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot read file \"" + c.path + "\". " + c.reason);
    }
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"kept"});
  }
}

}  // namespace
}  // namespace varo
