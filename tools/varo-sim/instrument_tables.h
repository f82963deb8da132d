#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varo::sim {

// The instrument's own tables, written as the instrument has them and kept
// apart from the program's: a simulator that read the program's tables would
// send whatever fault they hold and no test against it could see it.

// A sampling code and the time between the samples it makes.
struct SamplingCode {
  char code;
  std::int32_t period_ms;
};

inline constexpr std::array<SamplingCode, 16> kSamplingCodeTable = {{
    {'0', 20},
    {'1', 20},
    {'2', 20},
    {'3', 20},
    {'4', 20},
    {'5', 20},
    {'6', 20},
    {'7', 10},
    {'8', 20},
    {'9', 10},
    {'A', 5},
    {'B', 2},
    {'C', 1},
    {'D', 5},
    {'E', 2},
    {'F', 1},
}};

// A logging code and the time between the records it stores.
struct LoggingCode {
  char code;
  std::int32_t interval_sec;
};

inline constexpr std::array<LoggingCode, 15> kLoggingCodeTable = {{
    {'A', 60},
    {'B', 120},
    {'C', 180},
    {'D', 240},
    {'E', 300},
    {'J', 600},
    {'O', 900},
    {'T', 1200},
    {'^', 1800},
    {'a', 1},
    {'b', 5},
    {'c', 10},
    {'d', 15},
    {'e', 20},
    {'f', 30},
}};

// A model number and the counts its sensor gives for 1 G.
struct ModelCounts {
  std::int32_t model;
  std::int32_t counts_per_g;
};

inline constexpr std::array<ModelCounts, 5> kModelTable = {{
    {0, 1},
    {1, 100},
    {2, 50},
    {3, 40},
    {50, 2},
}};
// Every model number the table does not hold.
inline constexpr std::int32_t kOtherModelCountsPerG = 10;

// The table's entry for a code, or nullptr when the instrument has no such code.
const SamplingCode* FindSamplingCode(char code);
const LoggingCode* FindLoggingCode(char code);

// Counts per 1 G for a model number.
std::int32_t CountsPerGForModel(std::int32_t model);

// The logging codes in table order, as one text for messages.
std::string LoggingCodeLetters();

}  // namespace varo::sim
