#pragma once

#include <string>

#include "chart/plot_picture.h"

namespace varo {

// The drawing as a standalone SVG document, one element per shape.
std::string PlotSvg(const PlotDrawing& drawing);

}  // namespace varo
