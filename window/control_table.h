#pragma once

#include <cstddef>

#include "platform/control_layout.h"

namespace varo {

// Every control in the order the window creates them.
extern const ControlSpec kControlTable[];
extern const std::size_t kControlCount;

// The window as laid out.
constexpr int kFormWidth = 807;
constexpr int kFormHeight = 353;
constexpr int kExpandedExtra = 300;
constexpr const char* kFormCaption = "VARO-KA/KB REAL TIME CHART 38400";
constexpr int kTimer1Interval = 2000;

}  // namespace varo
