#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varo {

// The instrument's commands, sent as they stand with no terminator.
constexpr char kReportRequestCommand[] = "mp";
constexpr char kLiveStartCommand[] = "x";
constexpr char kLiveStopCommand[] = " ";
constexpr char kDownloadCommand[] = "D";

// A setting the user picks by name from a list. Its command is the letter, the
// code of the first entry with that name, and "p".
struct SettingChoice {
  char letter;
  const char* const* names;
  const char* codes;  // one code character per name
  int count;
};
extern const SettingChoice kLoggingChoice;   // "j": the logging interval
extern const SettingChoice kSamplingChoice;  // "i": the sampling

// A number the user types into a query. Its command is the letter, the number
// with at least two digits, and "p".
struct NumberSetting {
  char letter;
  const char* caption;
  const char* prompt;
  const char* preset;  // what the query shows first, not the current value
};
extern const NumberSetting kIdSetting;      // "N": the instrument's ID
extern const NumberSetting kDetectSetting;  // "d": the detection level

// The command for the entry named name; nothing when no entry has that name.
std::optional<std::string> SettingCommand(const SettingChoice& choice, const std::string& name);
std::string NumberCommand(const NumberSetting& setting, std::int32_t number);
// "s", the date, a space, the time, "t".
std::string ClockCommand(const std::string& date_text, const std::string& time_text);

}  // namespace varo
