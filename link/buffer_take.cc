#include "link/buffer_take.h"

#include <algorithm>
#include <array>

namespace varo {

namespace {
constexpr int kDiscardChunk = 256;
}  // namespace

int WholeUnitBytes(int count, int unit_bytes) {
  if (count <= 0 || unit_bytes <= 0) return 0;
  const int units = std::min(count / unit_bytes, (kRxBufferSize - 1) / unit_bytes);
  return units * unit_bytes;
}

int TakeWholeUnits(SerialPort& port, ReceiveBuffer& rx, int count, int unit_bytes) {
  const int taken = WholeUnitBytes(count, unit_bytes);
  port.GetBlock(rx.RxBuffer.data(), taken);
  rx.RxBuffer[static_cast<size_t>(taken)] = 0;
  rx.RxFill = 0;
  return taken;
}

void TakeIntoBuffer(SerialPort& port, ReceiveBuffer& rx, int count) {
  if (count <= 0) return;
  const int kept = std::min(count, kRxBufferSize);
  port.GetBlock(rx.RxBuffer.data(), kept);
  std::array<std::uint8_t, kDiscardChunk> scratch;
  for (int left = count - kept; left > 0;) {
    const int n = std::min(left, kDiscardChunk);
    port.GetBlock(scratch.data(), n);
    left -= n;
  }
}

void ClearRxBuffer(ReceiveBuffer& rx) {
  rx.RxBuffer.fill(0);
  rx.RxFill = 0;
}

}  // namespace varo
