#pragma once

#include <cstdint>

#include "link/link_state.h"
#include "platform/samples.h"
#include "platform/serial_port.h"

namespace varo {

// The sizes of what the instrument sends, as the link frames it.
constexpr int kStoredRecordBytes = 20;
constexpr int kDownloadHeaderBytes = 2;
constexpr int kClockReplyMinBytes = 11;

// How many bytes of count are whole units of unit_bytes that fit into
// RxBuffer together with the 0 byte written behind them.
int WholeUnitBytes(int count, int unit_bytes);

// Takes the whole units of the count waiting (bounded by WholeUnitBytes) into
// RxBuffer from index 0, writes a 0 byte behind them and sets RxFill to 0.
// Returns the number of bytes taken; the rest stays queued.
int TakeWholeUnits(SerialPort& port, ReceiveBuffer& rx, int count, int unit_bytes);

// Takes count waiting bytes; RxBuffer keeps the first of them from index 0, as
// many as fit, and the rest are discarded.
void TakeIntoBuffer(SerialPort& port, ReceiveBuffer& rx, int count);

// Sets all of RxBuffer to 0 and RxFill to 0.
void ClearRxBuffer(ReceiveBuffer& rx);

}  // namespace varo
