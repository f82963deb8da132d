// ParseReport over any receive buffer and any bounds, and the report's
// assembly before it: whatever the bytes and wherever start and end point,
// nothing outside the 2048 bytes is touched (the buffer lives on the heap at
// its exact size, so the sanitizer sees a step past it).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "link/report_assembly.h"
#include "link/report_parser.h"

namespace varo::fuzzing {
namespace {

int Bound(FuzzInput& in) {
  switch (in.Byte() % 4) {
    case 0:
      return in.Below(kRxBufferSize + 1);
    case 1:
      return kRxBufferSize;
    case 2:
      return -in.Below(100);
    default:
      return kRxBufferSize + in.Below(100);
  }
}

}  // namespace
}  // namespace varo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo;
  using namespace varo::fuzzing;
  FuzzInput in(data, size);
  const int start = Bound(in);
  const int end = Bound(in);
  const std::string bytes = in.Rest();

  auto rx = std::make_unique<ReceiveBuffer>();
  const std::size_t n = std::min<std::size_t>(bytes.size(), kRxBufferSize);
  std::memcpy(rx->RxBuffer.data(), bytes.data(), n);

  // The parse as it stands, over the raw bytes and the caller's bounds.
  ReportValues values;
  ParseReport(rx->RxBuffer, start, end, values);
  FUZZ_CHECK(values.SamplePeriodMs > 0);

  // And as the link runs it: prepared from the fill, then parsed.
  rx->RxFill = end;
  const CompleteReport report = PrepareReport(*rx);
  FUZZ_CHECK(report.end >= 0 && report.end <= kRxBufferSize);
  FUZZ_CHECK(report.start >= 0 && report.start <= report.end);
  FUZZ_CHECK(report.shown_text.size() <= static_cast<std::size_t>(report.end - report.start));
  if (report.found) {
    FUZZ_CHECK(rx->RxBuffer[static_cast<std::size_t>(report.start)] == '@');
    ParseReport(rx->RxBuffer, report.start, report.end, values);
  }
  FUZZ_CHECK(values.SamplePeriodMs > 0);
  return 0;
}
