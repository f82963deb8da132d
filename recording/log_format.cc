#include "recording/log_format.h"

#include <cstdio>

namespace varo {

std::string LogScaleLine(std::int32_t counts_per_g) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%03d", kLogScaleTag, counts_per_g);
  return text;
}

}  // namespace varo
