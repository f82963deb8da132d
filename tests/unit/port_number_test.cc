#include "ports/port_number.h"

#include <gtest/gtest.h>

#include <array>

#include "ports/port_discovery.h"

namespace varo {
namespace {

TEST(PortNumberTest, PortTextsGiveTheNumberFromTheirFourthCharacter) {
  struct Case {
    const char* text;
    std::int32_t number;
  };
  const Case cases[] = {
      {"COM12", 12},
      {"COM5  4455", 5},
      {"COM7   0 0", 7},
      {"COM", 0},
      {"CO", 0},
      {"", 0},
      {"COMx5", 0},
      {"COM \t-3", -3},
      {"COM+8", 8},
      {"COM-", 0},
      {"XYZ42", 42},
      {"COM2147483647", 2147483647},
      {"COM99999999999999999999", 2147483647},
      {"COM-99999999999999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePortNumber(c.text), c.number) << c.text;
}

TEST(PortNumberTest, TheFixedPortTextIsReadFromItsStart) {
  struct Case {
    const char* text;
    std::int32_t number;
  };
  const Case cases[] = {{"0", 0}, {"9", 9}, {"  12abc", 12}, {"-1", -1}, {"COM3", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.number) << c.text;
}

TEST(AddressTextTest, ShowsTheSecondThenTheFirstByteSpacePadded) {
  struct Case {
    std::array<std::uint8_t, kBdAddressSize> address;
    const char* text;
  };
  const Case cases[] = {
      {{0x55, 0x44, 0x33, 0x22, 0x11, 0x00}, "4455"},
      {{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}, " B A"},
      {{0x00, 0xFF, 0, 0, 0, 0}, "FF 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressText(c.address), c.text);
}

}  // namespace
}  // namespace varo
