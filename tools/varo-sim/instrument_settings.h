#pragma once

#include <cstdint>
#include <string>

namespace varo::sim {

// The largest ID and detection level the instrument keeps, whether given on
// the command line or by a setting command.
constexpr std::int32_t kMaxId = 9999;
constexpr std::int32_t kMaxDetectLevel = 9999;

// The instrument's settings: what its parameter report states and what the
// setting commands change.
struct InstrumentSettings {
  std::int32_t model = 2;
  std::string release = "1.05";
  std::int32_t id = 1;
  char logging_code = 'A';   // a code of kLoggingCodeTable
  char sampling_code = 'A';  // a code of kSamplingCodeTable
  std::int32_t record_count = 0;
  std::int32_t max_records = 4000;
  std::int32_t year_base = 2026;
  std::int32_t detect_level = 25;

  // The sampling period in ms that the sampling code stands for.
  std::int32_t SamplePeriodMs() const;
  // The logging interval in seconds that the logging code stands for.
  std::int32_t LoggingIntervalSec() const;
};

// The report's tag lines, each "@", a tag letter and its value, ended by CR LF;
// the block ends in a single "#" with nothing behind it.
std::string ParameterReport(const InstrumentSettings& settings);

// The release text starts at this index from its line's "@": the "@", the "g"
// and ten more bytes come before it.
constexpr int kReleaseTextOffset = 12;

}  // namespace varo::sim
