// The download's framing: a header, whole records and the closing byte,
// cut into chunks of any size. However the chunks fall, every record reaches
// the window once, in order, and the download ends exactly once, at its
// closing byte and not before.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "link/buffer_take.h"
#include "link/link.h"
#include "platform/controls.h"
#include "tests/doubles/fake_serial_port.h"

namespace varo::fuzzing {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
// Bytes a record never holds, any of which can close the download.
constexpr char kNotHex[] = "\x03\x1A\r\n #@GZ\xFF";

struct Downloads : LinkEvents {
  void ReportArriving() override {}
  void ReportComplete(const std::string&, const ReportTexts&) override {}
  void ProcessLiveBlock(const std::uint8_t*, int) override { FUZZ_CHECK(false); }
  void ProcessDownloadBlock(const std::uint8_t* block, int size) override {
    FUZZ_CHECK(ended == 0);
    FUZZ_CHECK(size >= 0 && size % kStoredRecordBytes == 0 && size < kRxBufferSize);
    FUZZ_CHECK(block[size] == 0);
    records.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(size));
  }
  void DownloadBegunAgain() override {}
  void DownloadEnded(const DownloadEnd& /*end*/) override { ++ended; }

  std::string records;
  int ended = 0;
};

}  // namespace
}  // namespace varo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo;
  using namespace varo::fuzzing;
  FuzzInput in(data, size);
  testing::FakeSerialPort port;
  PortSelection ports;
  ports.FixedPort = in.Byte() % 2;
  Timer countdown("Timer2");
  Timer quiet("Timer3");
  Downloads events;
  Link link(port, ports, countdown, quiet, events);
  port.SetOnTriggerAvail([&link](int waiting) { link.TriggerAvail(waiting); });

  const int count = in.Below(400);
  const bool closes = in.Byte() % 8 != 0;
  std::string sent = in.Bytes(2);
  sent.resize(2, 'H');
  std::string records;
  for (int i = 0; i < count * kStoredRecordBytes; ++i) records += kUpperHex[in.Byte() % 16];
  sent += records;
  if (closes) sent += kNotHex[in.Byte() % (sizeof kNotHex - 1)];

  link.StartDownload();
  port.TakeSent();
  for (std::size_t at = 0; at < sent.size();) {
    const std::size_t chunk = 1 + static_cast<std::size_t>(in.Below(in.Byte() % 2 ? 3000 : 41));
    port.Arrive(sent.substr(at, chunk));
    at += chunk;
    FUZZ_CHECK(events.ended == 0 || at >= sent.size());
  }

  FUZZ_CHECK(events.records == records);
  FUZZ_CHECK(events.ended == (closes ? 1 : 0));
  FUZZ_CHECK(link.LinkState() == (closes ? Idle : DownloadRecords));
  FUZZ_CHECK(port.InBuffUsed() == 0 || !closes);
  if (closes) FUZZ_CHECK(port.IsOpen() == (ports.FixedPort != 0));
  return 0;
}
