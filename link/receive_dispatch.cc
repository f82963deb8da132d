#include "link/receive_dispatch.h"

#include "link/buffer_take.h"
#include "link/close_countdown.h"
#include "link/report_assembly.h"
#include "link/report_parser.h"

namespace varo {

namespace {

// The save interval shown while a report comes in: a full-width digit one and
// the minute sign, not the list's "1分" with an ASCII digit.
constexpr char kReportSaveIntervalText[] = "\xEF\xBC\x91\xE5\x88\x86";

template <typename Target>
void ShowIfGiven(const std::optional<std::string>& text, Target& target) {
  if (text) target.SetText(*text);
}

void ShowReportTexts(const ReportTexts& texts, WindowControls& c) {
  ShowIfGiven(texts.Label2, c.Label2);
  ShowIfGiven(texts.Label3, c.Label3);
  ShowIfGiven(texts.Label4, c.Label4);
  ShowIfGiven(texts.Label5, c.Label5);
  ShowIfGiven(texts.Label6, c.Label6);
  ShowIfGiven(texts.Label7, c.Label7);
  ShowIfGiven(texts.Label8, c.Label8);
  ShowIfGiven(texts.Label18, c.Label18);
  ShowIfGiven(texts.Edit4, c.Edit4);
  ShowIfGiven(texts.ComboBox2, c.ComboBox2);
  ShowIfGiven(texts.Button1, c.Button1);
}

}  // namespace

ReceiveDispatch::ReceiveDispatch(LinkStatus& link, ReportValues& report, const PortSelection& ports,
                                 SerialPort& port, WindowControls& controls, StreamBlocks blocks)
    : link_(link),
      report_(report),
      ports_(ports),
      port_(port),
      controls_(controls),
      blocks_(std::move(blocks)) {}

void ReceiveDispatch::TriggerAvail(int count) {
  switch (link_.LinkState) {
    case Idle:
      return;  // the bytes wait in the port for the next exchange
    case ReportWait:
      ReportEvent(count);
      break;
    case LiveStream:
      if (blocks_.live) blocks_.live(count);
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

void ReceiveDispatch::ReportEvent(int count) {
  controls_.Label22.SetVisible(false);
  controls_.ComboBox1.SetVisible(false);
  controls_.ComboBox2.SetVisible(true);
  controls_.ComboBox3.SetVisible(true);
  controls_.ComboBox4.SetVisible(false);
  controls_.ComboBox3.SetText(kReportSaveIntervalText);

  AppendReportBytes(port_, link_, count);
  if (!ReportEndsHere(link_)) return;
  ShowCompleteReport();
}

void ReceiveDispatch::ShowCompleteReport() {
  const CompleteReport complete = PrepareReport(link_);
  controls_.Memo1.SetText(complete.shown_text);
  link_.LinkState = Idle;
  StartCloseCountdown(link_, controls_.Timer2);
  controls_.Image3.SetVisible(true);
  controls_.Image2.SetVisible(false);
  if (!complete.found) return;
  ShowReportTexts(ParseReport(link_.RxBuffer, complete.start, complete.end, report_), controls_);
}

void ReceiveDispatch::ClockEvent(int count) {
  if (count < kClockReplyMinBytes) return;
  ClearRxBuffer(link_);
  TakeIntoBuffer(port_, link_, count);
  CloseUnlessFixed();
  link_.LinkState = Idle;
}

void ReceiveDispatch::HeaderEvent(int count) {
  // A header byte on its own waits for its partner.
  if (count < kDownloadHeaderBytes) return;
  port_.GetBlock(link_.RxBuffer.data(), kDownloadHeaderBytes);
  link_.LinkState = DownloadRecords;
}

void ReceiveDispatch::RecordsEvent(int count) {
  if (blocks_.download) blocks_.download(count);
  // One byte behind the whole records is the instrument's closing byte.
  if (count - WholeUnitBytes(count, kStoredRecordBytes) != 1) return;
  port_.GetChar();
  CloseUnlessFixed();
  controls_.Button5.SetVisible(true);
  controls_.Label22.SetVisible(false);
  link_.LinkState = Idle;
}

void ReceiveDispatch::CloseUnlessFixed() {
  if (ports_.FixedPort == 0) port_.SetOpen(false);
}

bool ReceiveDispatch::CanUseWaitingBytes(int count) const {
  const int waiting = port_.InBuffUsed();
  if (waiting >= count) return false;  // nothing was taken: raising again would not move on
  switch (link_.LinkState) {
    case LiveStream:
      return waiting >= kLiveFrameBytes;
    case DownloadHeader:
      return waiting >= kDownloadHeaderBytes;
    case DownloadRecords:
      return waiting >= kStoredRecordBytes || waiting == 1;
    default:
      return false;
  }
}

}  // namespace varo
