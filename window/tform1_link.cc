#include "platform/platform_error.h"
#include "recording/log_format.h"
#include "window/sample_step.h"

namespace varo {

// The serial line, the close countdown and the commands to the instrument.

namespace {

// The save interval shown while a report comes in: a full-width digit one and
// the minute sign, not the list's "1分" with an ASCII digit.
constexpr char kReportSaveIntervalText[] = "\xEF\xBC\x91\xE5\x88\x86";

}  // namespace

void TForm1::ApdComPort1TriggerAvail(int count) {
  link.TriggerAvail(count);
  // Told once the whole event is handled, so that no frame of it is lost.
  TellRecorderFailure();
}

// Live mode cannot go on without its port: it ends here as Stop would end it,
// with nothing sent, so that Stop is never shown outside live mode.
void TForm1::PortWentAway(const std::string& message) {
  if (link.LinkState() == LiveStream) {
    link.EndLiveHere();
    ShowLiveEnded();
  }
  if (link.LinkState() == DownloadHeader || link.LinkState() == DownloadRecords) {
    ShowDownloadEnded();
    const std::string shortfall = DownloadShortfall();
    if (!shortfall.empty()) throw PlatformError(message + " " + shortfall);
  }
  throw PlatformError(message);
}

void TForm1::Timer2Timer() {
  if (link.CountdownRunning()) {
    link.CountdownTick();
  } else {
    RunIdleDemonstration();
  }
}

void TForm1::Timer3Timer() { link.QuietTimeOver(); }

void TForm1::SendReportRequest() {
  Memo1.Clear();
  link.RequestReport();
}

void TForm1::ReportArriving() {
  Label22.SetVisible(false);
  ComboBox1.SetVisible(false);
  ComboBox2.SetVisible(true);
  ComboBox3.SetVisible(true);
  ComboBox4.SetVisible(false);
  ComboBox3.SetText(kReportSaveIntervalText);
}

void TForm1::ReportComplete(const std::string& shown_text, const ReportTexts& texts) {
  Memo1.SetText(shown_text);
  Image3.SetVisible(true);
  Image2.SetVisible(false);
  ShowIfGiven(texts.model, Label2);
  ShowIfGiven(texts.release, Label3);
  ShowIfGiven(texts.id, Label4);
  ShowIfGiven(texts.max_records, Label5);
  ShowIfGiven(texts.records, Label6);
  ShowIfGiven(texts.logging, Label7);
  ShowIfGiven(texts.sampling, Label8);
  ShowIfGiven(texts.detect_level, Label18);
  ShowIfGiven(texts.counts_per_g, Edit4);
  ShowIfGiven(texts.sampling_choice, ComboBox2);
  ShowIfGiven(texts.sampling_caption, Button1);
}

void TForm1::Button1Click() {
  if (ports.SelectedPort == kNoPort) return;
  LogLines.Clear();
  ShowLiveTimeScale();
  Label20.SetVisible(false);
  // A file that cannot be created ends the live start here.
  real_time_.Start();
  chart.ResetForLive();
  frames_.Reset();
  Memo1.Clear();
  try {
    link.StartLive();
  } catch (const PlatformError&) {
    // Without its port there is no live mode to record.
    real_time_.Stop();
    throw;
  }
  ResetAllStats(stats);
  Button1.SetVisible(false);
  Button2.SetVisible(true);
}

void TForm1::Button2Click() {
  if (ports.SelectedPort == kNoPort || link.LinkState() != LiveStream) return;
  link.StopLive();
  ShowLiveEnded();
}

void TForm1::ShowLiveEnded() {
  TrackBar1.SetVisible(false);
  real_time_.Stop();
  chart.HomeStatusPicture();
  PlaceStatusPicture();
  Button1.SetVisible(true);
  Button2.SetVisible(false);
}

void TForm1::AskAndSend(const NumberSetting& setting) {
  std::string text = setting.preset;
  if (!services_.dialogs.InputQuery(setting.caption, setting.prompt, text)) return;
  link.SendNumberSetting(setting, text);
}

void TForm1::Label4Click() { AskAndSend(kIdSetting); }

void TForm1::Label18Click() { AskAndSend(kDetectSetting); }

void TForm1::Label6Click() {
  if (link.LinkState() == DownloadHeader || ports.SelectedPort == kNoPort) return;
  const bool from_live = link.LinkState() == LiveStream;
  // A port that cannot be opened ends the click here, with nothing changed.
  link.StartDownload();
  // A download is the other road out of live mode.
  if (from_live) ShowLiveEnded();
  Memo1.Clear();
  BeginDownloadLog();
  // Under way, it replaces the download held; "Save" waits for its end.
  Button5.SetVisible(false);
  Label22.SetVisible(true);
  Label20.SetVisible(false);
}

void TForm1::BeginDownloadLog() {
  chart.ResetForDownload();
  LogLines.Clear();
  LogLines.Add(LogScaleLine(link.Values().CountsPerG));
  download_lines_ = LogLines;
  // Each download dates its records from the year of the last report.
  record_year_ = StartRecordYear(link.Values().YearBase);
  ResetAllStats(stats);
}

void TForm1::Label7Click() {
  if (ports.SelectedPort == kNoPort) return;
  ComboBox1.SetVisible(true);
  ComboBox1.SetText(link.Values().LoggingText);
}

void TForm1::Label8Click() {
  if (ports.SelectedPort == kNoPort) return;
  link.ClearReceiveBuffer();
  ComboBox2.SetVisible(true);
  ComboBox2.SetText(link.Values().SamplingText);
}

void TForm1::Label19Click() {
  if (link.LinkState() == ClockWait || ports.SelectedPort == kNoPort) return;
  const Clock& clock = services_.clock;
  const std::string time_text = clock.TimeToStr(clock.Time());
  link.SetClock(clock.DateToStr(clock.Date()), time_text);
}

void TForm1::ComboBox1Change() { link.SendSetting(kLoggingChoice, ComboBox1.Text()); }

void TForm1::ComboBox2Change() { link.SendSetting(kSamplingChoice, ComboBox2.Text()); }

}  // namespace varo
