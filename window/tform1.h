#pragma once

#include <cstdint>
#include <string>

#include "chart/sweep_state.h"
#include "link/link_state.h"
#include "link/receive_dispatch.h"
#include "link/report_values.h"
#include "measure/axis_stats.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/registry_reader.h"
#include "platform/serial_port.h"
#include "platform/string_list.h"
#include "platform/window_controls.h"
#include "ports/port_discovery.h"
#include "platform/port_selection.h"
#include "recording/recorder_state.h"

namespace varo {

// What the window reaches the world through.
struct FormServices {
  SerialPort& port;
  RegistryReader& port_registry;
  RegistryReader& bluetooth_registry;
  Dialogs& dialogs;
  Clock& clock;
};

extern const char kVersionText[];

// The main window: its controls, the program-wide state of a run, and every
// event handler. A test makes a fresh one per case.
class TForm1 : public WindowControls {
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

  // Chart, statistics, recording, replay and port choice.
  void TrackBar1Change();
  void Button8Click();
  void Label11Click();
  void Label12Click();
  void Label13Click();
  void Panel3Click();
  void ComboBox3Change();
  void Label21Click();
  void Button3Click();
  void Button5Click();
  void ComboBox5Change();
  void Button9Click();

  // Asks the instrument for its parameter report on the selected port: clears
  // Memo1, opens the port, sends "mp" and waits for the report.
  void SendReportRequest();

  // The live frames and the stored records of one data-available event.
  void ProcessLiveBlock(int count);
  void ProcessDownloadBlock(int count);

  // The chart's and the recorder's parts of the live start, Stop and the
  // download start, and Timer2's other use.
  void StartLiveRecording();
  void ResetChartForLive();
  void StopLiveRecording();
  void ResetChartForDownload();
  void RunIdleDemonstration();

  // The window's own painting surface, Form's size after FormPaint.
  const Canvas& FormCanvas() const { return form_canvas_; }

  // Program-wide state of the run.
  LinkStatus link;
  ReportValues report;
  PortSelection ports;
  SweepState sweep;
  AxisStats stats;
  std::int32_t Exaggeration = 1;
  RecorderSettings recorder;
  StringList LogLines;
  std::string VersionText;
  std::int32_t StartHeight = 0;
  std::int32_t ExpandClicks = 0;

 private:
  FormServices services_;
  Canvas form_canvas_;
  // The port search: works in the diagnostic area, asks a found port for its report.
  PortDiscovery discovery_{
      ports,
      DiscoveryControls{ListBox1, ListBox2, ListBox3, ListBox4, Edit1, Edit2, Edit3, Edit6, Edit7,
                        ComboBox5, Image2, Image3, Image4},
      services_.port,
      services_.port_registry,
      services_.bluetooth_registry,
      [this] { SendReportRequest(); }};
  ReceiveDispatch receive_{link,
                           report,
                           ports,
                           services_.port,
                           *this,
                           {[this](int count) { ProcessLiveBlock(count); },
                            [this](int count) { ProcessDownloadBlock(count); }}};
};

}  // namespace varo
