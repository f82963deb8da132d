#pragma once

#include "platform/color.h"

namespace varo {

enum class ControlKind {
  kImage,
  kLabel,
  kButton,
  kPanel,
  kListBox,
  kEdit,
  kMemo,
  kTrackBar,
  kComboBox
};

// The four fonts of the window, all 12 pixels high:
// W the window font, P its bold form, B the fixed-width bold, G the fixed-width
// regular in grey.
enum class FontKind { kW, kP, kB, kG };

constexpr Color kNoColor = 0xFF000000u;  // inherit the parent's colour

struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char* parent;  // nullptr: the window itself
  int left;
  int top;
  int width;
  int height;
  const char* caption;  // UTF-8
  FontKind font;
  Color font_color;
  Color background;  // kNoColor: transparent or the kind's default
  bool visible;
  int tab_order;         // -1: not a tab stop
  const char* on_event;  // handler name, nullptr: none
  const char* picture;   // resource name of an image's picture
};

// Every caption of the window is drawn 12 pixels high.
constexpr int kFontPixelHeight = 12;

}  // namespace varo
