#include "chart/time_scales.h"

namespace varo {

namespace {

constexpr TimeScale kTimeScales[] = {
    {1, 2, 1},  {1, 1, 1},  {2, 1, 1},  {4, 1, 1},  {5, 1, 0},
    {10, 1, 0}, {20, 1, 0}, {40, 1, 0}, {50, 1, 0},
};
static_assert(sizeof(kTimeScales) / sizeof(kTimeScales[0]) == kLastTimeScale - kFirstTimeScale + 1);

}  // namespace

std::optional<TimeScale> TimeScaleAt(int position) {
  if (position < kFirstTimeScale || position > kLastTimeScale) return std::nullopt;
  return kTimeScales[position - kFirstTimeScale];
}

}  // namespace varo
