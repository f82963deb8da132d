#pragma once

#include <map>
#include <string>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace varo {

// The window itself: where it stands and how big it is.
class FormBounds : public Control {
 public:
  using Control::Control;
  bool CloseRequested() const { return close_requested_; }
  void RequestClose() { Assign(close_requested_, true); }

 private:
  bool close_requested_ = false;
};

// Every control of the main window by its layout name, with the start
// properties of the control table.
struct WindowControls {
  WindowControls();
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  // nullptr when no control of the table has that name.
  Control* FindControl(const std::string& name) const;
  // Every control of the table by name.
  const std::map<std::string, Control*>& AllControls() const { return by_name_; }

  FormBounds Form{"Form1"};

  Image Image1{"Image1"};
  Image Image2{"Image2"};
  Image Image3{"Image3"};
  Image Image4{"Image4"};
  Label Label1{"Label1"};
  Label Label2{"Label2"};
  Label Label3{"Label3"};
  Label Label4{"Label4"};
  Label Label5{"Label5"};
  Label Label6{"Label6"};
  Label Label7{"Label7"};
  Label Label8{"Label8"};
  Label Label9{"Label9"};
  Label Label10{"Label10"};
  Label Label11{"Label11"};
  Label Label12{"Label12"};
  Label Label13{"Label13"};
  Label Label14{"Label14"};
  Label Label15{"Label15"};
  Label Label16{"Label16"};
  Label Label17{"Label17"};
  Label Label18{"Label18"};
  Label Label19{"Label19"};
  Label Label20{"Label20"};
  Label Label22{"Label22"};
  Button Button1{"Button1"};
  Button Button2{"Button2"};
  Button Button3{"Button3"};
  Button Button4{"Button4"};
  Button Button5{"Button5"};
  Button Button6{"Button6"};
  Button Button7{"Button7"};
  Button Button8{"Button8"};
  Button Button9{"Button9"};
  Panel Panel1{"Panel1"};
  Panel Panel2{"Panel2"};
  Panel Panel3{"Panel3"};
  ListBox ListBox1{"ListBox1"};
  ListBox ListBox2{"ListBox2"};
  ListBox ListBox3{"ListBox3"};
  ListBox ListBox4{"ListBox4"};
  Edit Edit1{"Edit1"};
  Edit Edit2{"Edit2"};
  Edit Edit3{"Edit3"};
  Edit Edit4{"Edit4"};
  Edit Edit5{"Edit5"};
  Edit Edit6{"Edit6"};
  Edit Edit7{"Edit7"};
  Memo Memo1{"Memo1"};
  TrackBar TrackBar1{"TrackBar1"};
  ComboBox ComboBox1{"ComboBox1"};
  ComboBox ComboBox2{"ComboBox2"};
  ComboBox ComboBox3{"ComboBox3"};
  ComboBox ComboBox4{"ComboBox4"};
  ComboBox ComboBox5{"ComboBox5"};

  Timer Timer1{"Timer1"};
  Timer Timer2{"Timer2"};
  // Runs while a download's lone last byte waits: the line's silence ends it.
  Timer Timer3{"Timer3"};

  FileDialog SaveDialog1;
  FileDialog SaveDialog2;
  FileDialog OpenDialog1;

  // The chart's pixels, shown by Image1.
  Canvas ChartCanvas;

 private:
  std::map<std::string, Control*> by_name_;
};

}  // namespace varo
