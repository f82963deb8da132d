#include "link/code_tables.h"

#include <cstring>

namespace varo {

// "秒" is the second sign.
const std::array<const char*, kSamplingCodes> SamplingNames = {
    "0.5\xE7\xA7\x92",  "0.16\xE7\xA7\x92", "8Hz",    "16Hz",   "Trace(32Hz)", "Real(32Hz)",
    "20msec",           "10msec",           "20mTRC", "10mTRC", "5msec",       "2msec",
    "1msec",            "5msec",            "2msec",  "1msec"};

const std::array<std::int32_t, kSamplingCodes> SamplingPeriods = {20, 20, 20, 20, 20, 20, 20, 10,
                                                                  20, 10, 5,  2,  1,  5,  2,  1};

const char LoggingCodes[] = "ABCDEJOT^abcdef";

const std::array<const char*, kLoggingCodeCount> LoggingNames = {
    "1min",  "2min", "3min",  "4min",  "5min",  "10min", "15min", "20min",
    "30min", "1sec", "5sec",  "10sec", "15sec", "20sec", "30sec"};

const char kUnknownCode[] = "???";

int SamplingCodeValue(char code) {
  if (code >= '0' && code <= '9') return code - '0';
  if (code >= 'A' && code <= 'F') return code - 'A' + 10;
  return -1;
}

int LoggingCodePosition(char code) {
  if (code == '\0') return -1;
  const char* found = std::strchr(LoggingCodes, code);
  return found ? static_cast<int>(found - LoggingCodes) : -1;
}

}  // namespace varo
