#pragma once

#include <QFont>

#include "platform/control_layout.h"

namespace varo {

// The window's designed faces are a proportional and a fixed-width Japanese
// Gothic. Their free stand-ins, chosen because their advances come closest to
// the designed caption widths at 12 pixels.
extern const char kProportionalFamily[];
extern const char kFixedFamily[];

// The font of one of the window's four kinds, 12 pixels high.
QFont FontFor(FontKind kind);

}  // namespace varo
