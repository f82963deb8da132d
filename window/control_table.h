#pragma once

#include <cstddef>

#include "platform/color.h"
#include "platform/control_layout.h"
#include "platform/controls.h"
#include "window/window_controls.h"

namespace varo {

class TForm1;
// What a control's event calls.
using Handler = void (TForm1::*)();
// The member a control is, in a given window.
using ControlAccess = Control& (*)(WindowControls&);

// One control of the window, declared once: the member it is, how it is laid
// out and the handler its event calls. The table's build checks that the kind
// is the member's type and that every member has its row.
struct ControlRow {
  const char* name;  // the member's own name
  ControlKind kind;
  ControlAccess member;
  std::size_t member_size;  // what lets the table show it leaves no member out
  const char* parent;       // nullptr: the window itself; else a panel's name
  int left;
  int top;
  int width;
  int height;
  const char* caption;  // UTF-8
  FontKind font;
  Color font_color;
  Color background;  // kNoColor: transparent or the kind's default
  bool visible;
  int tab_order;        // -1: not a tab stop
  Handler on_event;     // nullptr: none
  const char* picture;  // resource name of an image's picture
};

// Every control in the order the window creates them.
extern const ControlRow kControlTable[];
extern const std::size_t kControlCount;

// The window as laid out.
constexpr int kFormWidth = 807;
constexpr int kFormHeight = 353;
constexpr int kExpandedExtra = 300;
constexpr const char* kFormCaption = "VARO-KA/KB REAL TIME CHART 38400";
constexpr int kTimer1Interval = 2000;

}  // namespace varo
