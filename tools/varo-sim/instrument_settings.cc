#include "tools/varo-sim/instrument_settings.h"

#include <cstdio>
#include <string>

#include "tools/varo-sim/instrument_tables.h"

namespace varo::sim {

namespace {

// Everything between "@g" and the release text; its length puts the text at
// kReleaseTextOffset.
constexpr char kReleaseLead[] = "=RELEASE: ";
static_assert(sizeof kReleaseLead - 1 + 2 == kReleaseTextOffset);

}  // namespace

std::int32_t InstrumentSettings::SamplePeriodMs() const {
  const SamplingCode* entry = FindSamplingCode(sampling_code);
  return (entry ? *entry : kSamplingCodeTable[0]).period_ms;
}

std::int32_t InstrumentSettings::LoggingIntervalSec() const {
  const LoggingCode* entry = FindLoggingCode(logging_code);
  return (entry ? *entry : kLoggingCodeTable[0]).interval_sec;
}

std::string ParameterReport(const InstrumentSettings& s) {
  const auto line = [](char tag, const std::string& value) {
    return std::string("@") + tag + value + "\r\n";
  };
  const auto two_digits = [](std::int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return std::string(text);
  };
  // The detection level comes before the model so that the program's detection
  // text, computed with the model's scale, shows this report's level.
  return line('C', "=" + std::to_string(s.record_count) + " " + std::to_string(s.max_records)) +
         line('I', std::string("=") + s.sampling_code) + line('M', "=" + two_digits(s.id)) +
         line('R', std::string("=") + s.logging_code) +
         line('Y', "=" + std::to_string(s.year_base)) +
         line('d', "=" + std::to_string(s.detect_level)) + line('w', "=0") +
         line('g', kReleaseLead + s.release) + line('T', "=" + two_digits(s.model)) + "#";
}

}  // namespace varo::sim
