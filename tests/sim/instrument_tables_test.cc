#include "tools/varo-sim/instrument_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "link/code_tables.h"
#include "link/model_scales.h"

// The simulator's tables are the instrument's; the program's are what it
// believes of the instrument. Each entry of one must be the other's.
namespace varo::sim {
namespace {

// The seconds a logging name such as "10min" or "5sec" stands for, or -1.
std::int32_t SecondsOfLoggingName(const std::string& name) {
  char* unit = nullptr;
  const long count = std::strtol(name.c_str(), &unit, 10);
  if (unit == name.c_str()) return -1;
  if (std::string(unit) == "min") return static_cast<std::int32_t>(count * 60);
  if (std::string(unit) == "sec") return static_cast<std::int32_t>(count);
  return -1;
}

TEST(InstrumentTablesTest, EverySamplingCodeHasTheProgramsPeriod) {
  std::array<bool, kSamplingCodes> seen = {};
  for (const SamplingCode& entry : kSamplingCodeTable) {
    const int value = SamplingCodeValue(entry.code);
    ASSERT_GE(value, 0) << "the program does not know sampling code " << entry.code;
    EXPECT_EQ(SamplingPeriods[value], entry.period_ms) << "sampling code " << entry.code;
    EXPECT_FALSE(seen[value]) << "two codes give the program's entry " << value;
    seen[value] = true;
  }
  for (int c = CHAR_MIN; c <= CHAR_MAX; ++c) {
    const char code = static_cast<char>(c);
    EXPECT_EQ(SamplingCodeValue(code) >= 0, FindSamplingCode(code) != nullptr) << "byte " << c;
  }
}

TEST(InstrumentTablesTest, EveryLoggingCodeHasTheProgramsNameForItsInterval) {
  for (const LoggingCode& entry : kLoggingCodeTable) {
    const int position = LoggingCodePosition(entry.code);
    ASSERT_GE(position, 0) << "the program does not know logging code " << entry.code;
    EXPECT_EQ(SecondsOfLoggingName(LoggingNames[position]), entry.interval_sec)
        << "logging code " << entry.code << " is named " << LoggingNames[position];
  }
  for (int c = CHAR_MIN; c <= CHAR_MAX; ++c) {
    const char code = static_cast<char>(c);
    EXPECT_EQ(LoggingCodePosition(code) >= 0, FindLoggingCode(code) != nullptr) << "byte " << c;
  }
}

TEST(InstrumentTablesTest, EveryModelHasTheProgramsScale) {
  // The report carries the model in two digits.
  for (std::int32_t model = 0; model <= 99; ++model) {
    EXPECT_EQ(ScaleForModel(model).counts_per_g, CountsPerGForModel(model)) << "model " << model;
  }
}

}  // namespace
}  // namespace varo::sim
