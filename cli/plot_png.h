#pragma once

#include <QByteArray>

#include "chart/plot_picture.h"

namespace varo {

// The drawing painted into a PNG image by Qt's painter. Needs a
// QGuiApplication for its fonts; the offscreen platform serves. Raises
// PlatformError when the image cannot be made (its memory is not to be had)
// or encoded.
QByteArray PlotPng(const PlotDrawing& drawing);

}  // namespace varo
