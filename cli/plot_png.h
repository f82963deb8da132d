#pragma once

#include <QByteArray>

#include "chart/plot_picture.h"

namespace varo {

// The drawing painted into a PNG image by Qt's painter. Needs a
// QGuiApplication for its fonts; the offscreen platform serves.
QByteArray PlotPng(const PlotDrawing& drawing);

}  // namespace varo
