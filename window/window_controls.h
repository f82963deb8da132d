#pragma once

#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace varo {

// Puts a text a subsystem gave on its control; a text not given leaves the
// control as it is.
template <typename Target>
void ShowIfGiven(const std::optional<std::string>& text, Target& target) {
  if (text) target.SetText(*text);
}

// The window itself: where it stands and how big it is.
class FormBounds : public Control {
 public:
  bool CloseRequested() const { return close_requested_; }
  void RequestClose() { Assign(close_requested_, true); }

 private:
  bool close_requested_ = false;
};

// The controls the control table lays out, one member each, named as the
// layout names them. Each has exactly one row in the table, which the build
// checks (window/control_table.cc).
struct LaidOutControls {
  Image Image1;
  Image Image2;
  Image Image3;
  Image Image4;
  Label Label1;
  Label Label2;
  Label Label3;
  Label Label4;
  Label Label5;
  Label Label6;
  Label Label7;
  Label Label8;
  Label Label9;
  Label Label10;
  Label Label11;
  Label Label12;
  Label Label13;
  Label Label14;
  Label Label15;
  Label Label16;
  Label Label17;
  Label Label18;
  Label Label19;
  Label Label20;
  Label Label22;
  Button Button1;
  Button Button2;
  Button Button3;
  Button Button4;
  Button Button5;
  Button Button6;
  Button Button7;
  Button Button8;
  Button Button9;
  Panel Panel1;
  Panel Panel2;
  Panel Panel3;
  ListBox ListBox1;
  ListBox ListBox2;
  ListBox ListBox3;
  ListBox ListBox4;
  Edit Edit1;
  Edit Edit2;
  Edit Edit3;
  Edit Edit4;
  Edit Edit5;
  Edit Edit6;
  Edit Edit7;
  Memo Memo1;
  TrackBar TrackBar1;
  ComboBox ComboBox1;
  ComboBox ComboBox2;
  ComboBox ComboBox3;
  ComboBox ComboBox4;
  ComboBox ComboBox5;
};

// Every control of the main window, with the start properties of the control
// table.
struct WindowControls : LaidOutControls {
  WindowControls();
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  FormBounds Form;

  Timer Timer1{"Timer1"};
  Timer Timer2{"Timer2"};
  // Runs while a download's lone last byte waits: the line's silence ends it.
  Timer Timer3{"Timer3"};

  FileDialog SaveDialog1;
  FileDialog SaveDialog2;
  FileDialog OpenDialog1;

  // The chart's pixels, shown by Image1.
  Canvas ChartCanvas;
};

}  // namespace varo
