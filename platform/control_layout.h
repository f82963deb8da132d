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

// Every caption of the window is drawn 12 pixels high.
constexpr int kFontPixelHeight = 12;

}  // namespace varo
