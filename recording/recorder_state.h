#pragma once

#include <cstdint>
#include <string>

#include "recording/save_intervals.h"

namespace varo {

// The recorder's settings that live for the whole run.
struct RecorderSettings {
  std::int32_t SaveIntervalSec = kDefaultSaveIntervalSec;
  std::string RecordBaseName;
};

}  // namespace varo
