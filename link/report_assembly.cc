#include "link/report_assembly.h"

#include <algorithm>
#include <cstring>

namespace varo {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kReportStart = '@';
constexpr std::uint8_t kReportEnd = '#';

int FirstReportStart(const LinkStatus& link) {
  const auto begin = link.RxBuffer.begin();
  const auto end = begin + link.RxFill;
  const auto found = std::find(begin, end, kReportStart);
  return found == end ? -1 : static_cast<int>(found - begin);
}

// Moves RxBuffer[from, RxFill) to the front.
void DropFront(LinkStatus& link, int from) {
  if (from <= 0) return;
  const int kept = link.RxFill - from;
  std::memmove(link.RxBuffer.data(), link.RxBuffer.data() + from, static_cast<size_t>(kept));
  link.RxFill = kept;
}

void MakeRoom(LinkStatus& link, int needed) {
  if (link.RxFill + needed <= kRxBufferSize) return;
  const int start = FirstReportStart(link);
  DropFront(link, start < 0 ? link.RxFill : start);
  if (link.RxFill + needed <= kRxBufferSize) return;
  DropFront(link, link.RxFill + needed - kRxBufferSize);
}

}  // namespace

void AppendReportBytes(SerialPort& port, LinkStatus& link, int count) {
  link.RxFill = std::clamp(link.RxFill, 0, kRxBufferSize);
  for (int left = count; left > 0;) {
    const int n = std::min(left, kRxBufferSize);
    MakeRoom(link, n);
    port.GetBlock(link.RxBuffer.data() + link.RxFill, n);
    link.RxFill += n;
    left -= n;
  }
}

bool ReportEndsHere(const LinkStatus& link) {
  return link.RxFill > 0 && link.RxFill <= kRxBufferSize &&
         link.RxBuffer[static_cast<size_t>(link.RxFill - 1)] == kReportEnd;
}

CompleteReport PrepareReport(LinkStatus& link) {
  CompleteReport report;
  report.end = std::clamp(link.RxFill, 0, kRxBufferSize);
  report.start = FirstReportStart(link);
  report.found = report.start >= 0;
  if (!report.found) {
    report.start = report.end;
    return report;
  }
  const auto begin = link.RxBuffer.begin() + report.start;
  const auto end = link.RxBuffer.begin() + report.end;
  std::replace(begin, end, kCarriageReturn, std::uint8_t{' '});
  report.shown_text.assign(begin, std::find(begin, end, std::uint8_t{0}));
  std::replace(begin, end, kLineFeed, std::uint8_t{0});
  return report;
}

}  // namespace varo
