// The download's framing and its ends: a header, records and a closing byte
// of any kind (a hexadecimal digit too), cut into chunks of any size; bytes
// that are no record between the records; or a first download that freezes
// anywhere, is started again and then sends its rest ahead of the new one.
// However the chunks fall, every record of the download asked for last
// reaches the window once, in order, and the download ends exactly once, once
// its last byte has come and not before.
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
// Bytes a record never holds, and digits: any of them can close the download.
constexpr char kClosingBytes[] =
    "\x03\x1A\r\n #@GZ\xFF"
    "0123456789ABCDEF";
// Bytes that are neither digits nor a line end: noise on the line.
constexpr char kNoise[] = "\x00\x03\x1A #@GZxy\x7F\x80\xFF";

struct Downloads : LinkEvents {
  void ReportArriving() override {}
  void ReportComplete(const std::string& /*shown_text*/, const ReportTexts& /*texts*/) override {}
  void ProcessLiveBlock(const std::uint8_t* /*block*/, int /*size*/) override { FUZZ_CHECK(false); }
  void ProcessDownloadBlock(const std::uint8_t* block, int size) override {
    FUZZ_CHECK(size >= 0 && size % kStoredRecordBytes == 0 && size < kRxBufferSize);
    FUZZ_CHECK(block[size] == 0);
    for (int at = 0; at < size; at += kStoredRecordBytes) {
      FUZZ_CHECK(block[at + 18] == '\r' && block[at + 19] == '\n');
    }
    records.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(size));
  }
  void DownloadBegunAgain() override {
    records.clear();
    ++begun_again;
  }
  void DownloadEnded(const DownloadEnd& end) override {
    ++ended;
    last = end;
  }

  std::string records;
  int begun_again = 0;
  int ended = 0;
  DownloadEnd last;
};

// A record as the instrument sends it: 18 hexadecimal digits and CR LF.
std::string Record(FuzzInput& in) {
  std::string record;
  for (int i = 0; i < 18; ++i) record += kUpperHex[in.Byte() % 16];
  return record + "\r\n";
}

// What stands between two records when the line spoils them: noise, a record
// cut short, a record of 16 digits and its line end, or one missing its LF.
std::string NotARecord(FuzzInput& in, const std::string& record) {
  switch (in.Byte() % 4) {
    case 0: {
      std::string noise;
      for (int n = 1 + in.Byte() % 24; n > 0; --n) noise += kNoise[in.Byte() % (sizeof kNoise - 1)];
      return noise;
    }
    case 1:
      return record.substr(0, 1 + in.Byte() % 19);
    case 2:
      return record.substr(0, 16) + "\r\n";
    default:
      return record.substr(0, 19);
  }
}

void Send(FuzzInput& in, testing::FakeSerialPort& port, const std::string& bytes,
          const Downloads& events, int ended_before) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t chunk = 1 + static_cast<std::size_t>(in.Below(in.Byte() % 2 ? 3000 : 41));
    port.Arrive(bytes.substr(at, chunk));
    at += chunk;
    // Never before the last byte of what was asked for.
    FUZZ_CHECK(events.ended == ended_before || at >= bytes.size());
  }
}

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

  const int count = in.Below(150);
  const std::uint8_t mode = in.Byte();
  const bool counted = mode % 2 == 0 || count == 0;
  link.Values().RecordCount = counted ? count : 0;
  const char closing = kClosingBytes[in.Byte() % (sizeof kClosingBytes - 1)];
  std::string header = in.Bytes(2);
  header.resize(2, '\r');

  std::string records;
  std::string download = header;
  // Spoilt records only where a count tells a noise byte from a closing one.
  const bool spoilt = mode % 4 == 0 && count > 0;
  for (int i = 0; i < count; ++i) {
    const std::string record = Record(in);
    if (spoilt && in.Byte() % 4 == 0) download += NotARecord(in, record);
    records += record;
    download += record;
  }
  download += closing;

  const bool stalls = !spoilt && mode % 3 == 1;
  std::string sent = download;
  if (stalls) {
    // At least a byte of a record before the freeze: a stall right after the
    // header leaves a whole download to come, which is taken as this one.
    const std::size_t frozen =
        3 + static_cast<std::size_t>(in.Below(static_cast<int>(download.size() - 2)));
    link.StartDownload();
    port.TakeSent();
    Send(in, port, download.substr(0, frozen), events, 0);
    // The user waits: a lone byte's quiet time passes.
    if (quiet.Interval() == kDownloadQuietMs) link.QuietTimeOver();
    FUZZ_CHECK(events.ended <= 1);
    sent = download.substr(frozen) + download;
    port.SetOpen(true);
  }
  const int ended_before = events.ended;
  events.records.clear();
  link.StartDownload();
  FUZZ_CHECK(port.TakeSent() == "D");
  Send(in, port, sent, events, ended_before);
  if (events.ended == ended_before && quiet.Interval() == kDownloadQuietMs) link.QuietTimeOver();

  FUZZ_CHECK(events.records == records);
  FUZZ_CHECK(events.ended == ended_before + 1);
  FUZZ_CHECK(events.last.records == count);
  FUZZ_CHECK(events.last.expected == link.Values().RecordCount);
  FUZZ_CHECK(link.LinkState() == Idle);
  FUZZ_CHECK(port.InBuffUsed() == 0);
  FUZZ_CHECK(port.IsOpen() == (ports.FixedPort != 0));
  FUZZ_CHECK(quiet.Interval() == 0);
  return 0;
}
