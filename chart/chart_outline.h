#pragma once

#include "platform/canvas.h"

namespace varo {

// Paints the whole chart white inside a one-pixel grey border.
void DrawChartOutline(Canvas& canvas, int width, int height);

}  // namespace varo
