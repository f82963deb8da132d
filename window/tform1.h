#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chart/strip_chart.h"
#include "link/link.h"
#include "measure/axis_stats.h"
#include "measure/display_gain.h"
#include "measure/live_frame.h"
#include "measure/record_decoder.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/output_file.h"
#include "platform/port_selection.h"
#include "platform/registry_reader.h"
#include "platform/serial_port.h"
#include "platform/string_list.h"
#include "ports/port_discovery.h"
#include "recording/log_save.h"
#include "recording/real_time_recorder.h"
#include "recording/recorder_state.h"
#include "window/recorder_on_controls.h"
#include "window/window_controls.h"

namespace varo {

// What the window reaches the world through.
struct FormServices {
  SerialPort& port;
  RegistryReader& port_registry;
  RegistryReader& bluetooth_registry;
  Dialogs& dialogs;
  Clock& clock;
  OutputFiles& files;
};

extern const char kVersionText[];

struct SampleSource;

// The main window: its controls, the subsystems that hold the state of a run,
// and the event handlers, each a short sequence of subsystem calls. A test
// makes a fresh one per case.
class TForm1 : public WindowControls, private LinkEvents {
 public:
  explicit TForm1(const FormServices& services);

  // Start-up and shutdown.
  void FormCreate();
  void FormClose();
  void Button4Click();

  // The frame and the window commands.
  void FormPaint();
  void Button6Click();
  void Button7Click();
  void Label10Click();
  void Label9Click();

  // The serial line and the timers.
  void ApdComPort1TriggerAvail(int count);
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();

  // Commands to the instrument.
  void Button1Click();
  void Button2Click();
  void Label4Click();
  void Label6Click();
  void Label7Click();
  void Label8Click();
  void Label18Click();
  void Label19Click();
  void ComboBox1Change();
  void ComboBox2Change();

  // Chart and statistics.
  void TrackBar1Change();
  void Button8Click();
  void Label11Click();
  void Label12Click();
  void Label13Click();
  void Panel3Click();

  // Recording, saving and replaying.
  void ComboBox3Change();
  void Button3Click();
  void Button5Click();

  // Choosing and closing the port.
  void ComboBox5Change();
  void Button9Click();
  // Fixes the port as the fixed-port box does.
  void FixPort(std::int32_t number);

  // The window's own painting surface, Form's size after FormPaint.
  const Canvas& FormCanvas() const { return form_canvas_; }

  // The state of the run, by subsystem.
  PortSelection ports;
  // The protocol with the instrument; it tells the window what happened.
  Link link;
  StripChart chart;
  AxisStats stats;
  DisplayGain gain;
  RecorderSettings recorder;
  StringList LogLines;
  std::string VersionText;
  std::int32_t StartHeight = 0;
  std::int32_t ExpandClicks = 0;

 private:
  // What the link reports while an exchange runs.
  void ReportArriving() override;
  void ReportComplete(const std::string& shown_text, const ReportTexts& texts) override;
  void ProcessLiveBlock(const std::uint8_t* block, int size) override;
  void ProcessDownloadBlock(const std::uint8_t* block, int size) override;
  void DownloadBegunAgain() override;
  void DownloadEnded(const DownloadEnd& end) override;

  // The port went away by itself; the loss is reported as a failure.
  void PortWentAway(const std::string& message);
  // The download has ended, by its closing byte or cut off: the chart and the
  // statistics show it alone, and "Save" offers the records that came.
  void ShowDownloadEnded();
  // A download's log, chart, year and statistics start afresh.
  void BeginDownloadLog();
  // What the user reads when fewer records came than the report counts; empty
  // when all came.
  std::string DownloadShortfall() const;
  // The replay's extent for its status: "lines 1-2,700 of 288,000".
  std::string ReplayExtent() const;
  // Live mode has ended: the controls of live mode go, the recording ends.
  void ShowLiveEnded();
  // Clears Memo1 and asks the selected port for the instrument's report.
  void SendReportRequest();
  // The query of a number setting, then its command.
  void AskAndSend(const NumberSetting& setting);
  // TrackBar1 shown at the live time scale; its change runs if it moves.
  void ShowLiveTimeScale();
  // The max/min/avr texts of a publication.
  void ShowStats(const PublishedStats& published);
  // Raises what went wrong with the recording since it was last told.
  void TellRecorderFailure();
  // Runs a step of the port search, then shows what it saw, also when the
  // step raised.
  void SearchPorts(const std::function<void()>& step);
  void ShowPortFindings();
  // Timer2's other use: one tick of the sine bursts shown until a report.
  void RunIdleDemonstration();
  // The one step of every sample, whatever its source: the sweep's advance,
  // the sample taken, the statistics, the recording, the publication, the
  // traces and the status picture (window/sample_step.h).
  template <typename Advance, typename Take>
  void SampleStep(const SampleSource& source, Advance&& advance, Take&& take);
  // Image3 where the chart says the status picture stands.
  void PlaceStatusPicture();

  LevelScale Scale() const;

  FormServices services_;
  SaveDialogChooser save_chooser_;
  StatusLabel recorder_status_;
  RealTimeRecorder real_time_;
  LogSave log_save_;
  // The last download's lines, kept apart from LogLines, which a live start
  // clears and a replay replaces: "Save" writes these until a save succeeds or
  // the next download replaces them.
  StringList download_lines_;
  // The year the download's records are dated in, from the report's.
  RecordYear record_year_;
  // The live frames of one event after another.
  LiveFrameStream frames_;
  // The demonstration's values, each kept until its burst changes it.
  RawSample demo_sample_{};
  Canvas form_canvas_;
  bool form_frame_drawn_ = false;
  // The port search: the diagnostic area shows what it saw; it asks a found
  // port for its report.
  PortDiscovery discovery_;
};

}  // namespace varo
