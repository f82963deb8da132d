#include "window/tform1.h"

#include "chart/chart_outline.h"
#include "link/code_tables.h"
#include "platform/control_table.h"
#include "recording/save_intervals.h"

namespace varo {

const char kVersionText[] = "REV-2.00  varo-chart, the VARO data logger's real-time chart";

namespace {
constexpr char kRecorderTitle[] = "VARO REAL_TIME Recorder ";
constexpr int kDemoInterval = 5;
}  // namespace

TForm1::TForm1(const FormServices& services)
    : VersionText(kVersionText), services_(services), form_canvas_(0, 0, kWindowBackground) {
  services_.port.SetOnTriggerAvail([this](int count) { ApdComPort1TriggerAvail(count); });
}

void TForm1::FormCreate() {
  Label20.SetCaption(kRecorderTitle + VersionText);
  Label20.SetVisible(true);
  ports.FirstScanDone = false;
  sweep.StatusPicHome = Point{Image3.Left(), Image3.Top()};
  StartHeight = Form.Height();
  Timer2.SetInterval(kDemoInterval);
  sweep.SweepDivisor = 1;
  sweep.SweepTick = 0;
  report.CountsPerG = 50;
  report.SubGridCounts = 0;
  sweep.DemoPhase = 0;
  sweep.SweepStep = 1;

  ComboBox1.Clear();
  for (const char* name : LoggingNames) ComboBox1.AddItem(name);
  ComboBox2.Clear();
  for (int i = kSamplingCodes - 1; i >= 0; --i) {
    ComboBox2.AddItem(SamplingNames[static_cast<size_t>(i)]);
  }
  ComboBox3.Clear();
  for (const char* name : SaveIntervalNames) ComboBox3.AddItem(name);
  ComboBox4.Clear();

  sweep.ChartWidth = Image1.Width();
  sweep.ChartHeight = Image1.Height();
  DrawChartOutline(ChartCanvas, sweep.ChartWidth, sweep.ChartHeight);
}

void TForm1::FormClose() { services_.port.SetOpen(false); }

void TForm1::Button4Click() { Form.RequestClose(); }

void TForm1::FormPaint() {
  const int w = Form.Width();
  const int h = Form.Height();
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

void TForm1::Label10Click() { Form.SetTop(Form.Top() + 5); }

void TForm1::Label9Click() { Form.SetTop(Form.Top() - 5); }

}  // namespace varo
