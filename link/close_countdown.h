#pragma once

#include "link/link_state.h"
#include "platform/controls.h"
#include "platform/serial_port.h"
#include "platform/port_selection.h"

namespace varo {

// After a report the port is closed 20 ticks of 10 ms later, on the timer the
// idle demonstration otherwise runs on; the interval tells the two apart.
constexpr int kCloseCountdownIntervalMs = 10;
constexpr int kCloseCountdownTicks = 20;

// Starts the countdown from its first tick, or restarts a running one.
void StartCloseCountdown(LinkStatus& link, Timer& timer);

// One tick of the countdown. At its end the timer stops for good and the port
// is closed, unless a fixed port is set or a newer exchange has taken the link
// over in the meantime (the link is no longer Idle): closing then would cut
// that exchange off.
void CloseCountdownTick(LinkStatus& link, Timer& timer, SerialPort& port,
                        const PortSelection& ports);

}  // namespace varo
