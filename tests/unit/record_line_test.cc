#include "recording/record_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace varo {
namespace {

std::string Line(const char* time_text, std::int32_t ms, const ScaledSample& sample,
                 std::int32_t counts_per_g) {
  std::string line = "kept";
  AppendRecordLine(line, time_text, ms, sample, counts_per_g);
  EXPECT_EQ(line.substr(0, 4), "kept");
  return line.substr(4);
}

TEST(RecordLineTest, ValuesAreInGWithTwoDecimalsAndZerosAfterTheSign) {
  struct Case {
    ScaledSample sample;
    std::int32_t counts_per_g;
    const char* values;
  };
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const Case cases[] = {
      {{25, -12, 50}, 50, "000.50,-00.24,001.00"},
      // The same sample with a display gain of 4.
      {{100, -48, 200}, 50, "002.00,-00.96,004.00"},
      {{1016, -100, 999}, 1, "1016.00,-100.00,999.00"},
      {{-1000, 0, -1}, 1, "-1000.00,000.00,-01.00"},
      {{-1, 1, -5}, 1000, "-00.00,000.00,-00.01"},
      {{127, -128, 64}, 64, "001.98,-02.00,001.00"},
      {{kMost, kLeast, 3}, 1, "2147483647.00,-2147483648.00,003.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line("10:23:45", 120, c.sample, c.counts_per_g),
              std::string("10:23:45.120, ") + c.values + "\r\n")
        << c.values;
  }
}

TEST(RecordLineTest, TheTimeTextComesAsItIsAndTheMillisecondsHaveThreeDigits) {
  EXPECT_EQ(Line("9:05:07", 0, {0, 0, 0}, 10), "9:05:07.000, 000.00,000.00,000.00\r\n");
  EXPECT_EQ(Line("1:05:07 PM", 5, {0, 0, 0}, 10), "1:05:07 PM.005, 000.00,000.00,000.00\r\n");
  const std::string long_text(300, 'x');
  EXPECT_EQ(Line(long_text.c_str(), 999, {0, 0, 0}, 10),
            long_text + ".999, 000.00,000.00,000.00\r\n");
}

// A replay tells a real-time file's first line, a sample, from a title.
TEST(RecordLineTest, OnlyTheLinesTheRecorderWritesAreRecordLines) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* time_text;
    ScaledSample sample;
  } written[] = {
      {"9:05:07", {25, -12, 50}},       {"10:23:45", {-1, 1, -5}}, {"1:05:07 PM", {1016, -100, 0}},
      {"13,05,07", {kMost, -kMost, 3}}, {"x", {0, 0, 0}},
  };
  for (const auto& w : written) {
    std::string line;
    AppendRecordLine(line, w.time_text, 120, w.sample, 1);
    line.resize(line.size() - 2);
    EXPECT_TRUE(IsRecordLine(line)) << line;
  }
  const char* others[] = {
      "",
      "@1G=050",
      "title",
      "120, 000.50,-00.24,001.00",
      "2010/01/17 20:21:39.420,-112,-085,-051,-17.8",
      ".120, 000.50,-00.24,001.00",
      "9:05:07.12, 000.50,-00.24,001.00",
      "9:05:07.1a0, 000.50,-00.24,001.00",
      "9:05:07.120,000.50,-00.24,001.00",
      "9:05:07.120, 000.50, -00.24,001.00",
      "9:05:07.120, 000.50,-00.24,001.0",
      "9:05:07.120, 00.50,-00.24,001.00",
      "9:05:07.120, 000.50,-00.24,0001.0",
      "9:05:07.120, 000.50,-00.24,001.00,",
      "9:05:07.120, 000.50,-00.24,001.00,000.00",
      "9:05:07.120, 000.50,-00.24",
      "9:05:07.120, --0.50,-00.24,001.00",
      "9:05:07.120, 000.50,-00.24,001.00\r",
  };
  for (const char* other : others) EXPECT_FALSE(IsRecordLine(other)) << other;
}

// printf's "%06.2f" in the C locale is the definition; the line keeps its "."
// under a locale with a decimal comma.
TEST(RecordLineTest, EveryValueReadsAsPrintfWritesItInTheCLocale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const std::int32_t counts_per_g : {1, 2, 10, 25, 50, 64, 100, 127, 1000}) {
    for (std::int32_t value = -3000; value <= 3000; ++value) {
      std::setlocale(LC_NUMERIC, "C");
      char expected[64];
      const double g = static_cast<double>(value) / counts_per_g;
      std::snprintf(expected, sizeof expected, "t.000, %06.2f,%06.2f,%06.2f\r\n", g, g, g);
      ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
          << "the de_DE.UTF-8 locale is not installed";
      ASSERT_EQ(Line("t", 0, {value, value, value}, counts_per_g), expected)
          << value << " at " << counts_per_g;
    }
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace varo
