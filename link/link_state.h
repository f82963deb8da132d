#pragma once

#include <array>
#include <cstdint>

namespace varo {

// Which kind of answer the last command asked the instrument for.
enum LinkStateValue : std::int32_t {
  Idle = 0,
  ReportWait = 1,
  LiveStream = 2,
  ClockWait = 3,
  DownloadHeader = 4,
  DownloadRecords = 5,
};

constexpr int kRxBufferSize = 2048;
using RxBytes = std::array<std::uint8_t, kRxBufferSize>;

// The link's program-wide state: shared by every exchange with the instrument.
struct LinkStatus {
  std::int32_t LinkState = Idle;
  RxBytes RxBuffer{};
  std::int32_t RxFill = 0;
  std::int32_t CloseTicks = 0;
};

}  // namespace varo
