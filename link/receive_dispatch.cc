#include <algorithm>
#include <array>

#include "link/buffer_take.h"
#include "link/link.h"
#include "link/record_framing.h"
#include "link/report_assembly.h"
#include "link/report_parser.h"

namespace varo {

// What a data-available event takes from the port, by LinkState.

void Link::TriggerAvail(int count) {
  const std::int32_t entered = link_state_;
  switch (link_state_) {
    case Idle:
      return;  // the bytes wait in the port for the next exchange
    case ReportWait:
      ReportEvent(count);
      break;
    case LiveStream:
      LiveEvent(count);
      break;
    case ClockWait:
      ClockEvent(count);
      break;
    case DownloadHeader:
      HeaderEvent(count);
      break;
    case DownloadRecords:
      RecordsEvent(count);
      break;
    default:
      return;
  }
  if (CanUseWaitingBytes(count, entered)) port_.RaiseTriggerAvailAgain();
}

void Link::ReportEvent(int count) {
  events_.ReportArriving();
  AppendReportBytes(port_, rx_, count);
  if (ReportEndsHere(rx_)) FinishReport();
}

void Link::FinishReport() {
  const CompleteReport complete = PrepareReport(rx_);
  link_state_ = Idle;
  countdown_timer_.SetInterval(kCloseCountdownIntervalMs);
  close_ticks_ = 0;
  const ReportTexts texts = complete.found
                                ? ParseReport(rx_.RxBuffer, complete.start, complete.end, values_)
                                : ReportTexts{};
  events_.ReportComplete(complete.shown_text, texts);
}

void Link::LiveEvent(int count) {
  const int taken = TakeWholeUnits(port_, rx_, count, kLiveFrameBytes);
  if (taken > 0) events_.ProcessLiveBlock(rx_.RxBuffer.data(), taken);
}

void Link::ClockEvent(int count) {
  if (count < kClockReplyMinBytes) return;
  ClearRxBuffer(rx_);
  TakeIntoBuffer(port_, rx_, count);
  CloseUnlessFixed();
  link_state_ = Idle;
}

void Link::HeaderEvent(int count) {
  // A download started in live mode finds the frames still on the line ahead
  // of its header; taken as header and records they would cut every record
  // apart. They are passed over only then: the header's own bytes are not
  // known, and a "G" may begin it.
  int waiting = count;
  while (frames_ahead_ && waiting >= kLiveFrameBytes && port_.PeekChar() == kLiveFrameStart) {
    port_.GetBlock(rx_.RxBuffer.data(), kLiveFrameBytes);
    waiting -= kLiveFrameBytes;
  }
  // A header byte on its own waits for its partner, a frame for its rest.
  if (waiting < kDownloadHeaderBytes) return;
  if (frames_ahead_ && port_.PeekChar() == kLiveFrameStart) return;
  port_.GetBlock(rx_.RxBuffer.data(), kDownloadHeaderBytes);
  passed_over_ = false;
  link_state_ = DownloadRecords;
}

// Only whole records whose line end stands where a record's does are taken, so
// bytes of two records are never read as one; what cannot begin a record is
// passed over up to where one can begin.
void Link::RecordsEvent(int count) {
  StopQuietTimer();
  const int bounded = WholeUnitBytes(count, kStoredRecordBytes);
  port_.PeekBlock(rx_.RxBuffer.data(), bounded);
  const int framed = FramedRecordBytes(rx_.RxBuffer.data(), bounded);
  TakeWholeUnits(port_, rx_, framed, kStoredRecordBytes);
  download_records_ += framed / kStoredRecordBytes;
  if (framed > 0) passed_over_ = false;
  events_.ProcessDownloadBlock(rx_.RxBuffer.data(), framed);
  const int waiting = count - framed;
  if (framed == bounded && waiting >= kStoredRecordBytes) return;  // the buffer's bound
  const int passed = PassOverNonRecord(waiting);
  if (passed > 0) {
    passed_over_ = true;
    // Bytes that are no record behind records, in a download started again
    // after a stall: the stalled one's rest has ended there, and this one's
    // header with it.
    if (rest_may_follow_ && download_records_ > 0) {
      rest_may_follow_ = false;
      download_records_ = 0;
      events_.DownloadBegunAgain();
    }
  }
  if (waiting - passed == 1) LoneByteWaits();
}

int Link::PassOverNonRecord(int waiting) {
  std::array<std::uint8_t, kStoredRecordBytes> front{};
  int passed = 0;
  while (waiting - passed > 1) {
    const int n = std::min(waiting - passed, kStoredRecordBytes);
    port_.PeekBlock(front.data(), n);
    if (CanBeginRecord(front.data(), n)) break;
    port_.GetChar();
    ++passed;
  }
  return passed;
}

// A lone byte behind the records is the start of the next record, or the
// download's closing byte, which the instrument does not name and which may be
// a hexadecimal digit. It closes the download at once behind all the records
// the report counted; with no count to reach, when it cannot begin a record
// and stands right behind one. Otherwise (a noise byte may stand there too)
// the line's silence decides.
void Link::LoneByteWaits() {
  const std::int32_t expected = values_.RecordCount;
  if (expected > 0 && download_records_ >= expected) {
    EndDownload(DownloadEnd::How::kAllRecords);
    return;
  }
  const std::uint8_t byte = port_.PeekChar();
  if (expected <= 0 && !CanBeginRecord(&byte, 1) && !passed_over_ && !rest_may_follow_) {
    EndDownload(DownloadEnd::How::kClosingByte);
    return;
  }
  quiet_timer_.SetInterval(kDownloadQuietMs);
}

void Link::QuietTimeOver() {
  StopQuietTimer();
  if (link_state_ != DownloadRecords || port_.InBuffUsed() != 1) return;
  EndDownload(DownloadEnd::How::kQuietLine);
}

void Link::EndDownload(DownloadEnd::How how) {
  port_.GetChar();
  StopQuietTimer();
  CloseUnlessFixed();
  link_state_ = Idle;
  const DownloadEnd end{how, download_records_, values_.RecordCount};
  last_download_short_ = !end.AllArrived();
  rest_may_follow_ = false;
  events_.DownloadEnded(end);
}

// Set to 0 at each event and set again behind a lone byte, so that the
// shell starts the quiet time afresh from the newest byte.
void Link::StopQuietTimer() { quiet_timer_.SetInterval(0); }

bool Link::CanUseWaitingBytes(int count, std::int32_t entered) {
  const int waiting = port_.InBuffUsed();
  if (waiting >= count) return false;  // nothing was taken: raising again would not move on
  switch (link_state_) {
    case LiveStream:
      return waiting >= kLiveFrameBytes;
    case DownloadHeader:
      return waiting >= kDownloadHeaderBytes;
    case DownloadRecords:
      // A lone byte right behind the header may be the closing byte.
      return waiting >= kStoredRecordBytes || (entered == DownloadHeader && waiting == 1);
    default:
      return false;
  }
}

}  // namespace varo
