#include "recording/log_format.h"

#include <cstdio>

namespace varo {

std::string LogScaleLine(std::int32_t counts_per_g) {
  char text[24];
  std::snprintf(text, sizeof text, "@1G=%03d", counts_per_g);
  return text;
}

}  // namespace varo
