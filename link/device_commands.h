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

// "j", the code of the logging interval named name, "p"; nothing when no
// interval has that name.
std::optional<std::string> LoggingCommand(const std::string& name);
// "i", the first sampling code named name as one hexadecimal digit, "p";
// nothing when no sampling has that name.
std::optional<std::string> SamplingCommand(const std::string& name);
// "N", the ID with at least two digits, "p".
std::string IdCommand(std::int32_t id);
// "d", the detection level with at least two digits, "p".
std::string DetectLevelCommand(std::int32_t level);
// "s", the date, a space, the time, "t".
std::string ClockCommand(const std::string& date_text, const std::string& time_text);

// The first line of a downloaded log: the 1 G scale it was recorded with.
std::string DownloadScaleLine(std::int32_t counts_per_g);

}  // namespace varo
