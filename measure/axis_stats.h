#pragma once

#include <array>
#include <cstdint>

#include "platform/samples.h"

namespace varo {

// Running per-axis extremes, and the sums and count since the last
// publication.
struct AxisStats {
  std::array<std::int32_t, kAxisCount> Max{};
  std::array<std::int32_t, kAxisCount> Min{};
  std::array<std::int32_t, kAxisCount> Sum{};
  std::int32_t Count = 0;
};

// Every field back to 0.
inline void ResetAllStats(AxisStats& stats) { stats = AxisStats{}; }

}  // namespace varo
