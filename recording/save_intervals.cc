#include "recording/save_intervals.h"

namespace varo {

// "秒" is the second sign, "分" the minute sign.
const std::array<const char*, kSaveIntervalCount> SaveIntervalNames = {
    "10\xE7\xA7\x92", "1\xE5\x88\x86",  "10\xE5\x88\x86",
    "30\xE5\x88\x86", "60\xE5\x88\x86", "120\xE5\x88\x86"};
const std::array<std::int32_t, kSaveIntervalCount> SaveIntervalSeconds = {10,   60,   600,
                                                                          1800, 3600, 7200};

std::int32_t SaveIntervalFor(const std::string& text) {
  for (int i = 0; i < kSaveIntervalCount; ++i) {
    if (text == SaveIntervalNames[static_cast<size_t>(i)]) {
      return SaveIntervalSeconds[static_cast<size_t>(i)];
    }
  }
  return kDefaultSaveIntervalSec;
}

}  // namespace varo
