#include "window/window_controls.h"

#include <cstddef>

#include "chart/sweep_state.h"
#include "window/control_table.h"

namespace varo {

namespace {

constexpr int kTrackBarMin = 1;
constexpr int kTrackBarMax = 9;
constexpr int kTrackBarStart = 2;

void SetStartText(Control& control, const char* caption) {
  if (auto* text = dynamic_cast<TextControl*>(&control)) {
    text->SetText(caption);
  } else if (auto* combo = dynamic_cast<ComboBox*>(&control)) {
    combo->SetText(caption);
  }
}

}  // namespace

WindowControls::WindowControls() : ChartCanvas(kChartWidth, kChartHeight, kWhite) {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& row = kControlTable[i];
    Control& control = row.member(*this);
    control.SetBounds(row.left, row.top, row.width, row.height);
    control.SetVisible(row.visible);
    SetStartText(control, row.caption);
  }
  Form.SetBounds(0, 0, kFormWidth, kFormHeight);
  TrackBar1.SetRange(kTrackBarMin, kTrackBarMax);
  TrackBar1.SetPosition(kTrackBarStart);
  Image1.AttachCanvas(&ChartCanvas);
  Timer1.SetInterval(kTimer1Interval);
}

}  // namespace varo
