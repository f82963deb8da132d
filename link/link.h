#pragma once

#include <cstdint>
#include <string>

#include "link/device_commands.h"
#include "link/link_state.h"
#include "link/report_parser.h"
#include "link/report_values.h"
#include "platform/controls.h"
#include "platform/port_selection.h"
#include "platform/serial_port.h"

namespace varo {

// After a report the port is closed 20 ticks of 10 ms later, on the timer the
// idle demonstration otherwise runs on; the interval tells the two apart.
constexpr int kCloseCountdownIntervalMs = 10;
constexpr int kCloseCountdownTicks = 20;

// A lone byte that no further byte followed for this long is the download's
// last: at 38400 bit/s the next byte of a record follows within 0.3 ms.
constexpr int kDownloadQuietMs = 100;

// How a download ended, and how many of the records the report counted came.
struct DownloadEnd {
  enum class How {
    kClosingByte,  // a byte that cannot begin a record, alone behind the records
    kAllRecords,   // as many records as the report counted, and one byte behind them
    kQuietLine,    // one byte alone, and then nothing for kDownloadQuietMs
  };
  How how = How::kClosingByte;
  // Whole, well-framed records of this download.
  std::int32_t records = 0;
  // RecordCount of the last report: 0 when no report gave one.
  std::int32_t expected = 0;
  bool AllArrived() const { return expected > 0 && records >= expected; }
};

// What the link tells the window while an exchange runs.
class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  // Every event while a report is awaited, before its bytes are taken.
  virtual void ReportArriving() = 0;
  // A complete report: the text received from its first "@" on, and the
  // settings texts it gives.
  virtual void ReportComplete(const std::string& shown_text, const ReportTexts& texts) = 0;
  // The whole live frames one event took: size is a multiple of 8.
  virtual void ProcessLiveBlock(const std::uint8_t* block, int size) = 0;
  // The whole stored records one event took: size is a multiple of 20, and
  // each record ends in CR LF.
  virtual void ProcessDownloadBlock(const std::uint8_t* block, int size) = 0;
  // The records given since the download's start were the rest of a download
  // that stalled and was started again: they are not this download's, and its
  // own records follow.
  virtual void DownloadBegunAgain() = 0;
  // The download has ended; the link is Idle again.
  virtual void DownloadEnded(const DownloadEnd& end) = 0;
};

// The protocol with the instrument, end to end: the commands, what each
// data-available event takes from the port by LinkState, the receive buffer,
// the values of the last report and the close countdown after it.
class Link {
 public:
  // The quiet timer runs only while a download's lone last byte waits.
  Link(SerialPort& port, const PortSelection& ports, Timer& countdown_timer, Timer& quiet_timer,
       LinkEvents& events);
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The data-available event with the count of bytes waiting.
  void TriggerAvail(int count);

  // Whether the countdown owns the shared timer, and one tick of it.
  bool CountdownRunning() const;
  void CountdownTick();
  // The quiet timer's tick: the download's lone byte has waited
  // kDownloadQuietMs with no byte behind it.
  void QuietTimeOver();

  // The commands, in the order of their steps: each opens the port (raising
  // PlatformError when it cannot, which ends the command there and leaves
  // LinkState as it was) and sends.
  void RequestReport();
  void StartLive();
  void StopLive();
  // Sends nothing, and returns false, when no entry has that name.
  bool SendSetting(const SettingChoice& choice, const std::string& name);
  // Raises PlatformError, sending nothing, when the text is not a number.
  void SendNumberSetting(const NumberSetting& setting, const std::string& text);
  void StartDownload();
  void SetClock(const std::string& date_text, const std::string& time_text);

  // Live mode ended by itself (the port went away): Idle, nothing sent.
  void EndLiveHere();
  void ClearReceiveBuffer();
  void ClosePort();

  std::int32_t LinkState() const { return link_state_; }
  const ReceiveBuffer& Receive() const { return rx_; }
  const ReportValues& Values() const { return values_; }
  ReportValues& Values() { return values_; }

 private:
  void ReportEvent(int count);
  void FinishReport();
  void ClockEvent(int count);
  void HeaderEvent(int count);
  void RecordsEvent(int count);
  void LiveEvent(int count);
  void CloseUnlessFixed();
  // Whether the event took bytes and the state it left (entered in the state
  // given) can use the bytes still waiting at once.
  bool CanUseWaitingBytes(int count, std::int32_t entered);
  // Takes the bytes at the front that cannot begin a record; returns how
  // many. One byte is always left.
  int PassOverNonRecord(int waiting);
  // The end rules for a lone byte behind the records.
  void LoneByteWaits();
  void EndDownload(DownloadEnd::How how);
  void StopQuietTimer();

  SerialPort& port_;
  const PortSelection& ports_;
  Timer& countdown_timer_;
  Timer& quiet_timer_;
  LinkEvents& events_;
  std::int32_t link_state_ = Idle;
  ReceiveBuffer rx_;
  std::int32_t close_ticks_ = 0;
  // The download was started in live mode: frames may come ahead of its header.
  bool frames_ahead_ = false;
  // Whole records of the running download.
  std::int32_t download_records_ = 0;
  // The download before this one stalled: its rest may still come, ahead of
  // this one's header.
  bool rest_may_follow_ = false;
  // The last download did not bring all the records its report counted.
  bool last_download_short_ = false;
  // Bytes that could begin no record were passed over since the last record.
  bool passed_over_ = false;
  ReportValues values_;
};

}  // namespace varo
