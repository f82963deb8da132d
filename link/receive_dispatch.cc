#include "link/buffer_take.h"
#include "link/link.h"
#include "link/report_assembly.h"
#include "link/report_parser.h"

namespace varo {

// What a data-available event takes from the port, by LinkState.

void Link::TriggerAvail(int count) {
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
  if (CanUseWaitingBytes(count)) port_.RaiseTriggerAvailAgain();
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
  link_state_ = DownloadRecords;
}

namespace {

// Records are written in upper-case hexadecimal; the download's closing byte
// is none of those characters.
bool CanBeginRecord(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
}

}  // namespace

bool Link::ClosingByteWaits(int waiting) {
  return waiting == 1 && !CanBeginRecord(port_.PeekChar());
}

void Link::RecordsEvent(int count) {
  const int taken = TakeWholeUnits(port_, rx_, count, kStoredRecordBytes);
  events_.ProcessDownloadBlock(rx_.RxBuffer.data(), taken);
  // A lone byte behind the whole records ends the download only when it is
  // the closing byte: in the middle of a transfer it is the start of the next
  // record, which the next event completes.
  if (!ClosingByteWaits(count - taken)) return;
  port_.GetChar();
  CloseUnlessFixed();
  link_state_ = Idle;
  events_.DownloadEnded();
}

bool Link::CanUseWaitingBytes(int count) {
  const int waiting = port_.InBuffUsed();
  if (waiting >= count) return false;  // nothing was taken: raising again would not move on
  switch (link_state_) {
    case LiveStream:
      return waiting >= kLiveFrameBytes;
    case DownloadHeader:
      return waiting >= kDownloadHeaderBytes;
    case DownloadRecords:
      return waiting >= kStoredRecordBytes || ClosingByteWaits(waiting);
    default:
      return false;
  }
}

}  // namespace varo
