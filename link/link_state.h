#pragma once

#include <array>
#include <cstdint>

namespace varo {

// What the link expects from the instrument: the kind of answer the last
// command asked for. LinkState holds one of these.
enum LinkMode : std::int32_t {
  Idle = 0,
  ReportWait = 1,
  LiveStream = 2,
  ClockWait = 3,
  DownloadHeader = 4,
  DownloadRecords = 5,
};

constexpr int kRxBufferSize = 2048;
using RxBytes = std::array<std::uint8_t, kRxBufferSize>;

// The one receive buffer every exchange shares, and its fill count (in
// ReportWait) or scan position.
struct ReceiveBuffer {
  RxBytes RxBuffer{};
  std::int32_t RxFill = 0;
};

}  // namespace varo
