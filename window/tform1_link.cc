#include "link/buffer_take.h"
#include "link/close_countdown.h"
#include "link/device_commands.h"
#include "platform/number_text.h"
#include "window/tform1.h"

namespace varo {

// The serial line, the close countdown and the commands to the instrument.

namespace {

constexpr char kIdCaption[] = "My_ID";
constexpr char kIdPrompt[] = "Id_No ?";
constexpr char kIdPreset[] = "01";
constexpr char kDetectCaption[] = "Detect";
constexpr char kDetectPrompt[] = "Detect ?";
constexpr char kDetectPreset[] = "00";

}  // namespace

void TForm1::SendReportRequest() {
  Memo1.Clear();
  services_.port.SetOpen(true);
  services_.port.PutString(kReportRequestCommand);
  link.LinkState = ReportWait;
  link.RxFill = 0;
}

void TForm1::ApdComPort1TriggerAvail(int count) { receive_.TriggerAvail(count); }

void TForm1::Timer2Timer() {
  if (Timer2.Interval() == kCloseCountdownIntervalMs) {
    CloseCountdownTick(link, Timer2, services_.port, ports);
  } else {
    RunIdleDemonstration();
  }
}

void TForm1::Button1Click() {
  if (ports.SelectedPort == kNoPort) return;
  StartLiveRecording();
  ResetChartForLive();
  Memo1.Clear();
  link.LinkState = LiveStream;
  SerialPort& port = services_.port;
  port.SetOpen(true);
  // Whatever an earlier exchange left in the queue would read as frames.
  TakeIntoBuffer(port, link, port.InBuffUsed());
  ResetAllStats(stats);
  Button1.SetVisible(false);
  Button2.SetVisible(true);
  port.PutString(kLiveStartCommand);
}

void TForm1::Button2Click() {
  if (ports.SelectedPort == kNoPort || link.LinkState != LiveStream) return;
  services_.port.PutString(kLiveStopCommand);
  // RxFill stays where the frame search left it: the report is found behind
  // the last frames by its first "@".
  link.LinkState = ReportWait;
  TrackBar1.SetVisible(false);
  StopLiveRecording();
  Image3.SetLeft(sweep.StatusPicHome.x);
  Image3.SetTop(sweep.StatusPicHome.y);
  Button1.SetVisible(true);
  Button2.SetVisible(false);
}

void TForm1::Label4Click() {
  std::string text = kIdPreset;
  if (!services_.dialogs.InputQuery(kIdCaption, kIdPrompt, text)) return;
  const std::string command = IdCommand(StrToInt(text));
  link.LinkState = ReportWait;
  ClearRxBuffer(link);
  services_.port.SetOpen(true);
  services_.port.PutString(command);
}

void TForm1::Label18Click() {
  std::string text = kDetectPreset;
  if (!services_.dialogs.InputQuery(kDetectCaption, kDetectPrompt, text)) return;
  const std::string command = DetectLevelCommand(StrToInt(text));
  link.LinkState = ReportWait;
  ClearRxBuffer(link);
  services_.port.SetOpen(true);
  services_.port.PutString(command);
}

void TForm1::Label6Click() {
  if (link.LinkState == DownloadHeader || ports.SelectedPort == kNoPort) return;
  ResetChartForDownload();
  ClearRxBuffer(link);
  Memo1.Clear();
  LogLines.Clear();
  LogLines.Add(DownloadScaleLine(report.CountsPerG));
  link.LinkState = DownloadHeader;
  services_.port.SetOpen(true);
  ResetAllStats(stats);
  Label22.SetVisible(true);
  Label20.SetVisible(false);
  services_.port.PutString(kDownloadCommand);
}

void TForm1::Label7Click() {
  if (ports.SelectedPort == kNoPort) return;
  ComboBox1.SetVisible(true);
  ComboBox1.SetText(report.LoggingText);
}

void TForm1::Label8Click() {
  if (ports.SelectedPort == kNoPort) return;
  ClearRxBuffer(link);
  ComboBox2.SetVisible(true);
  ComboBox2.SetText(report.SamplingText);
}

void TForm1::Label19Click() {
  if (link.LinkState == ClockWait || ports.SelectedPort == kNoPort) return;
  const Clock& clock = services_.clock;
  const std::string time_text = clock.TimeToStr(clock.Time());
  const std::string date_text = clock.DateToStr(clock.Date());
  link.LinkState = ClockWait;
  services_.port.SetOpen(true);
  services_.port.PutString(ClockCommand(date_text, time_text));
}

// A typed text that names no interval or sampling sends nothing: the
// instrument would otherwise get a command without its code.
void TForm1::ComboBox1Change() {
  const std::optional<std::string> command = LoggingCommand(ComboBox1.Text());
  if (!command) return;
  services_.port.SetOpen(true);
  link.LinkState = ReportWait;
  link.RxFill = 0;
  services_.port.PutString(*command);
}

void TForm1::ComboBox2Change() {
  const std::optional<std::string> command = SamplingCommand(ComboBox2.Text());
  if (!command) return;
  services_.port.SetOpen(true);
  link.LinkState = ReportWait;
  link.RxFill = 0;
  services_.port.PutString(*command);
}

}  // namespace varo
