#pragma once

#include <cstdint>

#include "tools/varo-sim/sim_clock.h"

namespace varo::sim::testing {

// A clock that moves only when the test moves it.
class ManualClock : public SimClock {
 public:
  std::int64_t now_ms = 1000;
  std::int64_t NowMs() const override { return now_ms; }
};

}  // namespace varo::sim::testing
