#include "window/tform1.h"

#include "link/code_tables.h"
#include "recording/save_intervals.h"
#include "window/control_table.h"

namespace varo {

const char kVersionText[] = "REV-2.00  varo-chart, the VARO data logger's real-time chart";

namespace {
constexpr char kRecorderTitle[] = "VARO REAL_TIME Recorder ";
constexpr int kDemoInterval = 5;
constexpr int kNudgePixels = 5;
// Until the first report: model 2's scale, no sub-grid.
constexpr std::int32_t kStartCountsPerG = 50;
constexpr std::int32_t kStartSubGridCounts = 0;
}  // namespace

TForm1::TForm1(const FormServices& services)
    : link(services.port, ports, Timer2, Timer3, *this),
      chart(ChartCanvas),
      VersionText(kVersionText),
      services_(services),
      save_chooser_(SaveDialog1, services.dialogs),
      recorder_status_(Label20),
      real_time_(recorder, save_chooser_, recorder_status_, services.clock, services.files),
      log_save_(recorder, save_chooser_, services.dialogs, services.files),
      form_canvas_(0, 0, kWindowBackground),
      discovery_(ports, services.port, services.port_registry, services.bluetooth_registry, [this] {
        // Shown as the search had it before the port is asked.
        ShowPortFindings();
        SendReportRequest();
      }) {
  // The one owner of the port's events; a shell decides only how they reach
  // it (SerialPort::SetEventGate).
  services_.port.SetOnTriggerAvail([this](int count) { ApdComPort1TriggerAvail(count); });
  services_.port.SetOnPortLost([this](const std::string& message) { PortWentAway(message); });
}

void TForm1::FormCreate() {
  Label20.SetCaption(kRecorderTitle + VersionText);
  Label20.SetVisible(true);
  ports.FirstScanDone = false;
  StartHeight = Form.Height();
  Timer2.SetInterval(kDemoInterval);
  link.Values().CountsPerG = kStartCountsPerG;
  link.Values().SubGridCounts = kStartSubGridCounts;

  ComboBox1.Clear();
  for (const char* name : LoggingNames) ComboBox1.AddItem(name);
  ComboBox2.Clear();
  for (int i = kSamplingCodes - 1; i >= 0; --i) {
    ComboBox2.AddItem(SamplingNames[static_cast<size_t>(i)]);
  }
  ComboBox3.Clear();
  for (const char* name : SaveIntervalNames) ComboBox3.AddItem(name);
  ComboBox4.Clear();

  // The sweep's start, the status picture's home, the chart's grey outline.
  chart.SetUp(Image1.Width(), Image1.Height(), Point{Image3.Left(), Image3.Top()});
}

void TForm1::FormClose() {
  link.ClosePort();
  real_time_.Stop();
}

void TForm1::Button4Click() { Form.RequestClose(); }

void TForm1::FormPaint() {
  const int w = Form.Width();
  const int h = Form.Height();
  // Nothing else draws on the form's canvas and its frame depends on the size
  // alone, so a paint at the size last drawn finds it ready.
  if (form_frame_drawn_ && form_canvas_.Width() == w && form_canvas_.Height() == h) return;
  form_frame_drawn_ = true;
  form_canvas_.Resize(w, h, kWindowBackground);
  form_canvas_.SetBrushColor(kWindowBackground);
  form_canvas_.FillRect(Rect{0, 0, w, h});
  form_canvas_.SetPenColor(kBlack);
  form_canvas_.Rectangle(0, 0, w, h);
  form_canvas_.SetPenColor(kGray);
  form_canvas_.Rectangle(2, 2, w - 2, h - 2);
  form_canvas_.SetPenColor(kSilver);
  form_canvas_.Rectangle(4, 4, w - 4, h - 4);
}

void TForm1::Button6Click() { services_.dialogs.ShowMessage(VersionText); }

void TForm1::Button7Click() {
  ++ExpandClicks;
  const int height = (ExpandClicks % 2 == 1) ? StartHeight + kExpandedExtra : StartHeight;
  Form.SetBounds(Form.Left(), Form.Top(), Form.Width(), height);
}

void TForm1::Label10Click() { Form.SetTop(Form.Top() + kNudgePixels); }

void TForm1::Label9Click() { Form.SetTop(Form.Top() - kNudgePixels); }

LevelScale TForm1::Scale() const {
  return LevelScale{link.Values().CountsPerG, link.Values().SubGridCounts};
}

}  // namespace varo
