#include "link/close_countdown.h"

namespace varo {

void StartCloseCountdown(LinkStatus& link, Timer& timer) {
  timer.SetInterval(kCloseCountdownIntervalMs);
  link.CloseTicks = 0;
}

void CloseCountdownTick(LinkStatus& link, Timer& timer, SerialPort& port,
                        const PortSelection& ports) {
  ++link.CloseTicks;
  if (link.CloseTicks < kCloseCountdownTicks) return;
  link.CloseTicks = 0;
  if (ports.FixedPort == 0 && link.LinkState == Idle) port.SetOpen(false);
  timer.SetInterval(0);
}

}  // namespace varo
