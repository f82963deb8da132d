#include "link/device_commands.h"

#include <cstdio>

#include "link/code_tables.h"

namespace varo {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string LetterNumberCommand(char letter, std::int32_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%c%02dp", letter, n);
  return text;
}

}  // namespace

std::optional<std::string> LoggingCommand(const std::string& name) {
  for (int p = 0; p < kLoggingCodeCount; ++p) {
    if (name == LoggingNames[static_cast<size_t>(p)]) {
      return std::string{'j', LoggingCodes[p], 'p'};
    }
  }
  return std::nullopt;
}

std::optional<std::string> SamplingCommand(const std::string& name) {
  for (int p = 0; p < kSamplingCodes; ++p) {
    if (name == SamplingNames[static_cast<size_t>(p)]) {
      return std::string{'i', kHexDigits[p], 'p'};
    }
  }
  return std::nullopt;
}

std::string IdCommand(std::int32_t id) { return LetterNumberCommand('N', id); }

std::string DetectLevelCommand(std::int32_t level) { return LetterNumberCommand('d', level); }

std::string ClockCommand(const std::string& date_text, const std::string& time_text) {
  return "s" + date_text + " " + time_text + "t";
}

std::string DownloadScaleLine(std::int32_t counts_per_g) {
  char text[24];
  std::snprintf(text, sizeof text, "@1G=%03d", counts_per_g);
  return text;
}

}  // namespace varo
