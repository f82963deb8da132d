#pragma once

#include <cstdint>

namespace varo::sim {

// A monotonic clock in milliseconds, handed to the instrument so that tests can
// move time by hand.
class SimClock {
 public:
  virtual ~SimClock() = default;
  virtual std::int64_t NowMs() const = 0;
};

}  // namespace varo::sim
