#pragma once

#include <cstdint>
#include <string>

#include "link/link_state.h"
#include "platform/serial_port.h"

namespace varo {

// Appends count waiting bytes to the report gathered in RxBuffer[0, RxFill).
// A report that would grow past the buffer first drops what lies before its
// first "@", then, if it still does not fit, its oldest bytes: the newest
// bytes, where the report's end lies, are always kept.
void AppendReportBytes(SerialPort& port, ReceiveBuffer& rx, int count);

// Whether the last byte gathered is the report's closing "#".
bool ReportEndsHere(const ReceiveBuffer& rx);

// A complete report made ready for parsing: carriage returns became spaces
// and, after the shown text was taken, line feeds became 0 bytes. Only the
// bytes received for this report, from the first "@" to RxFill, take part.
struct CompleteReport {
  bool found = false;  // false: no "@" was received
  int start = 0;       // index of the first "@"
  int end = 0;         // RxFill
  std::string shown_text;
};
CompleteReport PrepareReport(ReceiveBuffer& rx);

// Watches the bytes of a live stream for the first line of the report that
// answers Stop: "@", a letter and "=", a sequence no frame holds (a frame's
// "G" is followed by a hexadecimal digit). The line may straddle two blocks.
class ReportStartWatch {
 public:
  // True once the bytes seen so far, this block's too, hold the line's start.
  bool Saw(const std::uint8_t* block, int size);

 private:
  std::uint8_t tail_[2] = {0, 0};  // the last two bytes of the blocks before
  bool seen_ = false;
};

}  // namespace varo
