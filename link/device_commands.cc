#include "link/device_commands.h"

#include <cstdio>

#include "link/code_tables.h"

namespace varo {

namespace {
constexpr char kSamplingCodeCharacters[] = "0123456789ABCDEF";
}  // namespace

const SettingChoice kLoggingChoice = {'j', LoggingNames.data(), LoggingCodes, kLoggingCodeCount};
const SettingChoice kSamplingChoice = {'i', SamplingNames.data(), kSamplingCodeCharacters,
                                       kSamplingCodes};

const NumberSetting kIdSetting = {'N', "My_ID", "Id_No ?", "01"};
const NumberSetting kDetectSetting = {'d', "Detect", "Detect ?", "00"};

std::optional<std::string> SettingCommand(const SettingChoice& choice, const std::string& name) {
  for (int p = 0; p < choice.count; ++p) {
    if (name == choice.names[p]) return std::string{choice.letter, choice.codes[p], 'p'};
  }
  return std::nullopt;
}

std::string NumberCommand(const NumberSetting& setting, std::int32_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%c%02dp", setting.letter, number);
  return text;
}

std::string ClockCommand(const std::string& date_text, const std::string& time_text) {
  return "s" + date_text + " " + time_text + "t";
}

}  // namespace varo
