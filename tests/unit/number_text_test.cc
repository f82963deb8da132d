#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <utility>

#include "platform/platform_error.h"
#include "tests/support/scoped_locale.h"

namespace varo {
namespace {

TEST(NumberTextTest, StrToIntReadsSignedDecimalsAndRejectsTheRest) {
  const std::pair<const char*, std::int32_t> good[] = {{"5", 5},
                                                       {"0123", 123},
                                                       {" -7 ", -7},
                                                       {"+4", 4},
                                                       {"2147483647", 2147483647},
                                                       {"-2147483648", -2147483647 - 1}};
  for (const auto& [text, value] : good) EXPECT_EQ(StrToInt(text), value) << text;
  for (const char* text : {"", " ", "5x", "x5", "1.5", "+-3", "2147483648", "0x10", "1 2"}) {
    EXPECT_THROW(StrToInt(text), PlatformError) << text;
  }
}

TEST(NumberTextTest, ThousandsAreSeparatedByCommas) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {2700, "2,700"},
      {288000, "288,000"},
      {1234567, "1,234,567"},
      {-1000, "-1,000"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ThousandsText(value), text) << value;
}

TEST(NumberTextTest, CaseIsIgnoredForLettersOnly) {
  struct Case {
    const char* text;
    const char* upper;
    bool equal;
  };
  const Case cases[] = {
      {"pm", "PM", true}, {"Pm", "PM", true},     {"PM", "PM", true},      {"am", "PM", false},
      {"p", "PM", false}, {".csv", ".CSV", true}, {",csv", ".CSV", false}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EqualsIgnoringCase(c.text, c.upper), c.equal) << c.text;
}

TEST(NumberTextTest, FixedPointUsesADotWhateverTheLocale) {
  // The program runs under the user's locale, where printf writes a comma.
  testing::ScopedLocale german(LC_NUMERIC, "de_DE.UTF-8");
  ASSERT_TRUE(german.Ok()) << "the locale de_DE.UTF-8 is not installed (scripts/install-deps)";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(FormatFixed(0.5, 2, 2), "0.50");
  EXPECT_EQ(FormatFixed(-1.005, 2, 2), "-1.00");
  EXPECT_EQ(FormatFixed(40, 2, 2), "40.00");
  EXPECT_EQ(FormatFixed(1.5, 6, 2), "  1.50");
}

}  // namespace
}  // namespace varo
