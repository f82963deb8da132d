#pragma once

#include <cstdint>
#include <string>

namespace varo {

// The instrument's settings as its last parameter report gave them.
struct ReportValues {
  std::int32_t CountsPerG = 10;
  std::int32_t SubGridCounts = 100;
  std::int32_t SamplePeriodMs = 1;
  std::int32_t SamplesPerSecond = 1000;
  std::int32_t RecordCount = 0;
  std::int32_t YearBase = 0;
  std::int32_t DetectLevel = 0;
  std::string SamplingText;
  std::string LoggingText;
};

}  // namespace varo
