#pragma once

#include <cstdint>

#include "platform/samples.h"

namespace varo {

// The live display's gain, stepped by "Exagg" through 1, 2, 4, 8 and back to
// 1. It scales what is drawn only; the statistics and the recording keep the
// instrument's values.
struct DisplayGain {
  static constexpr std::int32_t kLargest = 8;

  std::int32_t Exaggeration = 1;

  // Doubles the factor; after the largest (or from a value beyond the cycle)
  // it starts again at 1.
  void Step() {
    Exaggeration = Exaggeration >= 1 && Exaggeration < kLargest ? Exaggeration * 2 : 1;
  }

  // The sample as drawn.
  ScaledSample Apply(const RawSample& raw) const {
    return {raw[kAxisX] * Exaggeration, raw[kAxisY] * Exaggeration, raw[kAxisZ] * Exaggeration};
  }
};

}  // namespace varo
