#include "window/window_controls.h"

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
  Control* const all[] = {
      &Image1,   &Image2,    &Image3,    &Image4,    &Label1,    &Label2,    &Label3,   &Label4,
      &Label5,   &Label6,    &Label7,    &Label8,    &Label9,    &Label10,   &Label11,  &Label12,
      &Label13,  &Label14,   &Label15,   &Label16,   &Label17,   &Label18,   &Label19,  &Label20,
      &Label22,  &Button1,   &Button2,   &Button3,   &Button4,   &Button5,   &Button6,  &Button7,
      &Button8,  &Button9,   &Panel1,    &Panel2,    &Panel3,    &ListBox1,  &ListBox2, &ListBox3,
      &ListBox4, &Edit1,     &Edit2,     &Edit3,     &Edit4,     &Edit5,     &Edit6,    &Edit7,
      &Memo1,    &TrackBar1, &ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5};
  for (Control* control : all) by_name_[control->Name()] = control;
  for (size_t i = 0; i < kControlCount; ++i) {
    const ControlSpec& layout = kControlTable[i];
    Control* control = by_name_.at(layout.name);
    control->SetBounds(layout.left, layout.top, layout.width, layout.height);
    control->SetVisible(layout.visible);
    SetStartText(*control, layout.caption);
  }
  Form.SetBounds(0, 0, kFormWidth, kFormHeight);
  TrackBar1.SetRange(kTrackBarMin, kTrackBarMax);
  TrackBar1.SetPosition(kTrackBarStart);
  Image1.AttachCanvas(&ChartCanvas);
  Timer1.SetInterval(kTimer1Interval);
}

Control* WindowControls::FindControl(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

}  // namespace varo
