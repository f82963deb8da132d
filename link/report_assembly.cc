#include "link/report_assembly.h"

#include <algorithm>
#include <cstring>

namespace varo {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kReportStart = '@';
constexpr std::uint8_t kReportEnd = '#';

int FirstReportStart(const ReceiveBuffer& rx) {
  const auto* const begin = rx.RxBuffer.begin();
  // Held to the buffer like every other use of RxFill here.
  const auto* const end = begin + std::clamp(rx.RxFill, 0, kRxBufferSize);
  const auto* const found = std::find(begin, end, kReportStart);
  return found == end ? -1 : static_cast<int>(found - begin);
}

// Moves RxBuffer[from, RxFill) to the front.
void DropFront(ReceiveBuffer& rx, int from) {
  if (from <= 0) return;
  const int kept = rx.RxFill - from;
  std::memmove(rx.RxBuffer.data(), rx.RxBuffer.data() + from, static_cast<size_t>(kept));
  rx.RxFill = kept;
}

void MakeRoom(ReceiveBuffer& rx, int needed) {
  if (rx.RxFill + needed <= kRxBufferSize) return;
  const int start = FirstReportStart(rx);
  DropFront(rx, start < 0 ? rx.RxFill : start);
  if (rx.RxFill + needed <= kRxBufferSize) return;
  DropFront(rx, rx.RxFill + needed - kRxBufferSize);
}

}  // namespace

void AppendReportBytes(SerialPort& port, ReceiveBuffer& rx, int count) {
  rx.RxFill = std::clamp(rx.RxFill, 0, kRxBufferSize);
  for (int left = count; left > 0;) {
    const int n = std::min(left, kRxBufferSize);
    MakeRoom(rx, n);
    port.GetBlock(rx.RxBuffer.data() + rx.RxFill, n);
    rx.RxFill += n;
    left -= n;
  }
}

bool ReportEndsHere(const ReceiveBuffer& rx) {
  return rx.RxFill > 0 && rx.RxFill <= kRxBufferSize &&
         rx.RxBuffer[static_cast<size_t>(rx.RxFill - 1)] == kReportEnd;
}

CompleteReport PrepareReport(ReceiveBuffer& rx) {
  CompleteReport report;
  report.end = std::clamp(rx.RxFill, 0, kRxBufferSize);
  report.start = FirstReportStart(rx);
  report.found = report.start >= 0;
  if (!report.found) {
    report.start = report.end;
    return report;
  }
  auto* const begin = rx.RxBuffer.begin() + report.start;
  auto* const end = rx.RxBuffer.begin() + report.end;
  std::replace(begin, end, kCarriageReturn, std::uint8_t{' '});
  report.shown_text.assign(begin, std::find(begin, end, std::uint8_t{0}));
  std::replace(begin, end, kLineFeed, std::uint8_t{0});
  return report;
}

bool ReportStartWatch::Saw(const std::uint8_t* block, int size) {
  const auto is_letter = [](std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  for (int i = 0; i < size && !seen_; ++i) {
    const std::uint8_t c = block[i];
    seen_ = c == '=' && tail_[0] == kReportStart && is_letter(tail_[1]);
    tail_[0] = tail_[1];
    tail_[1] = c;
  }
  return seen_;
}

}  // namespace varo
