#include "platform/port_table.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

TEST(PortTableTest, FamiliesHaveFixedBases) {
  struct Case {
    const char* path;
    int number;
  };
  const Case cases[] = {
      {"/dev/ttyS0", 1},      {"/dev/ttyS31", 32},    {"/dev/ttyUSB0", 33},
      {"/dev/ttyUSB3", 36},   {"/dev/ttyACM0", 65},   {"/dev/rfcomm0", 97},
      {"/dev/rfcomm31", 128},
  };
  PortTable table;
  for (const Case& c : cases) {
    EXPECT_EQ(table.NumberFor(c.path), c.number) << c.path;
    EXPECT_EQ(table.PathFor(c.number), c.path) << c.number;
  }
}

TEST(PortTableTest, OtherDevicesAreNumberedOnceFromTheFirstFreeNumber) {
  PortTable table;
  EXPECT_EQ(table.NumberFor("/dev/pts/7"), 129);
  EXPECT_EQ(table.NumberFor("/dev/pts/3"), 130);
  EXPECT_EQ(table.NumberFor("/dev/ttyUSB1"), 34);
  EXPECT_EQ(table.NumberFor("/dev/pts/7"), 129);
  EXPECT_EQ(table.PathFor(130), "/dev/pts/3");
  // Names that only look like a family member are others too.
  EXPECT_EQ(table.NumberFor("/dev/ttyS32"), 131);
  EXPECT_EQ(table.NumberFor("/dev/ttyUSB01"), 132);
  EXPECT_EQ(table.NumberFor("/dev/ttySx"), 133);
}

TEST(PortTableTest, UnknownNumbersAndEmptyPathsGiveNothing) {
  PortTable table;
  EXPECT_EQ(table.NumberFor(""), 0);
  EXPECT_EQ(table.PathFor(0), "");
  EXPECT_EQ(table.PathFor(129), "");
  EXPECT_EQ(table.PathFor(-4), "");
}

}  // namespace
}  // namespace varo
