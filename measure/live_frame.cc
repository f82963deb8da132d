#include "measure/live_frame.h"

#include <algorithm>

namespace varo {

LiveFrameScan::LiveFrameScan(const std::uint8_t* block, int size)
    : block_(block), size_(std::max(size, 0)) {}

std::optional<RawSample> LiveFrameScan::NextFrame() {
  while (at_ < size_) {
    if (block_[at_++] != kFrameStart) continue;
    if (size_ - at_ < kFrameDigits) return std::nullopt;
    const std::uint8_t* digits = block_ + at_;
    return RawSample{static_cast<std::int8_t>(DecodeHexPair(digits[0], digits[1])),
                     static_cast<std::int8_t>(DecodeHexPair(digits[2], digits[3])),
                     static_cast<std::int8_t>(DecodeHexPair(digits[4], digits[5]))};
  }
  return std::nullopt;
}

}  // namespace varo
