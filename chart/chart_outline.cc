#include "chart/chart_outline.h"

namespace varo {

void DrawChartOutline(Canvas& canvas, int width, int height) {
  canvas.SetBrushColor(kWhite);
  canvas.SetPenColor(kGray);
  canvas.Rectangle(0, 0, width, height);
}

}  // namespace varo
