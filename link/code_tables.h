#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varo {

constexpr int kSamplingCodes = 16;
constexpr int kLoggingCodeCount = 15;

// Sampling names by the value of the instrument's hexadecimal sampling code.
// Several names stand twice (codes A/D, B/E, C/F).
extern const std::array<const char*, kSamplingCodes> SamplingNames;
// Sampling period in ms for each sampling code.
extern const std::array<std::int32_t, kSamplingCodes> SamplingPeriods;

// Logging interval codes and their names, position by position.
extern const char LoggingCodes[];  // "ABCDEJOT^abcdef"
extern const std::array<const char*, kLoggingCodeCount> LoggingNames;

// The text shown for a code outside the tables.
extern const char kUnknownCode[];  // "???"

// The value of a sampling code character ("0"-"9", "A"-"F"), or -1.
int SamplingCodeValue(char code);
// The position of a logging code character in LoggingCodes, or -1.
int LoggingCodePosition(char code);

}  // namespace varo
