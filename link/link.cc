#include "link/link.h"

#include "link/buffer_take.h"
#include "platform/number_text.h"

namespace varo {

Link::Link(SerialPort& port, const PortSelection& ports, Timer& countdown_timer, Timer& quiet_timer,
           LinkEvents& events)
    : port_(port),
      ports_(ports),
      countdown_timer_(countdown_timer),
      quiet_timer_(quiet_timer),
      events_(events) {}

// Every command opens the port before it changes LinkState: a port that cannot
// be opened then leaves the link as it was, and no guard of a state the
// command never reached holds the next try back.

void Link::RequestReport() {
  port_.SetOpen(true);
  port_.PutString(kReportRequestCommand);
  link_state_ = ReportWait;
  rx_.RxFill = 0;
}

void Link::StartLive() {
  port_.SetOpen(true);
  link_state_ = LiveStream;
  // Whatever an earlier exchange left in the queue would read as frames.
  TakeIntoBuffer(port_, rx_, port_.InBuffUsed());
  port_.PutString(kLiveStartCommand);
}

void Link::StopLive() {
  port_.PutString(kLiveStopCommand);
  // RxFill stays: the report is found behind the last frames by its first "@".
  link_state_ = ReportWait;
}

// A typed text that names no entry sends nothing: the instrument would
// otherwise get a command without its code.
bool Link::SendSetting(const SettingChoice& choice, const std::string& name) {
  const std::optional<std::string> command = SettingCommand(choice, name);
  if (!command) return false;
  port_.SetOpen(true);
  link_state_ = ReportWait;
  rx_.RxFill = 0;
  port_.PutString(*command);
  return true;
}

void Link::SendNumberSetting(const NumberSetting& setting, const std::string& text) {
  const std::string command = NumberCommand(setting, StrToInt(text));
  port_.SetOpen(true);
  link_state_ = ReportWait;
  ClearRxBuffer(rx_);
  port_.PutString(command);
}

void Link::StartDownload() {
  // What a stalled download left waiting (half a record) would be read as the
  // new one's header and shift every record after it. Live mode leaves whole
  // frames, and the start of one whose rest is still on the line: the header
  // wait passes over those, and needs the start to know the frame.
  port_.SetOpen(true);
  // A stalled instrument may send the rest of the abandoned download before it
  // answers: the records then watch for where this one begins.
  rest_may_follow_ =
      link_state_ == DownloadHeader || link_state_ == DownloadRecords || last_download_short_;
  frames_ahead_ = link_state_ == LiveStream;
  if (!frames_ahead_) TakeIntoBuffer(port_, rx_, port_.InBuffUsed());
  ClearRxBuffer(rx_);
  StopQuietTimer();
  download_records_ = 0;
  link_state_ = DownloadHeader;
  port_.PutString(kDownloadCommand);
}

void Link::SetClock(const std::string& date_text, const std::string& time_text) {
  port_.SetOpen(true);
  link_state_ = ClockWait;
  port_.PutString(ClockCommand(date_text, time_text));
}

void Link::EndLiveHere() {
  if (link_state_ == LiveStream) link_state_ = Idle;
}

void Link::ClearReceiveBuffer() { ClearRxBuffer(rx_); }

void Link::ClosePort() { port_.SetOpen(false); }

bool Link::CountdownRunning() const {
  return countdown_timer_.Interval() == kCloseCountdownIntervalMs;
}

// At its end the timer stops for good and the port is closed, unless a fixed
// port is set or a newer exchange has taken the link over in the meantime
// (the link is no longer Idle): closing then would cut that exchange off.
void Link::CountdownTick() {
  ++close_ticks_;
  if (close_ticks_ < kCloseCountdownTicks) return;
  close_ticks_ = 0;
  if (ports_.FixedPort == 0 && link_state_ == Idle) port_.SetOpen(false);
  countdown_timer_.SetInterval(0);
}

void Link::CloseUnlessFixed() {
  if (ports_.FixedPort == 0) port_.SetOpen(false);
}

}  // namespace varo
