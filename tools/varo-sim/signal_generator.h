#pragma once

#include <cstdint>

#include "tools/varo-sim/sim_random.h"

namespace varo::sim {

// One three-axis sample in the instrument's counts.
struct Sample {
  std::int8_t x = 0;
  std::int8_t y = 0;
  std::int8_t z = 0;
};

// A believable signal of an instrument lying still on a vehicle: Z near +1 G,
// X and Y a small sway, noise on all three and now and then a shock that rings
// down. The same seed gives the same signal.
class SignalGenerator {
 public:
  SignalGenerator(std::uint64_t seed, std::int32_t counts_per_g);

  // The next sample, period_ms after the one before.
  Sample Next(std::int32_t period_ms);

 private:
  SimRandom random_;
  std::int32_t counts_per_g_;
  double time_ms_ = 0.0;
  // The shock that is ringing, if any.
  double shock_start_ms_ = -1.0;
  double shock_peak_g_[3] = {0.0, 0.0, 0.0};
};

}  // namespace varo::sim
