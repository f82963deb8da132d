#pragma once

#include <functional>

#include "link/link_state.h"
#include "link/report_values.h"
#include "platform/serial_port.h"
#include "platform/window_controls.h"
#include "platform/port_selection.h"

namespace varo {

// The handlers that consume the streams of live frames and stored records,
// each given the event's count.
struct StreamBlocks {
  std::function<void(int count)> live;
  std::function<void(int count)> download;
};

// Decides, by LinkState, what a data-available event takes from the port and
// who handles it, and when an exchange is over.
class ReceiveDispatch {
 public:
  ReceiveDispatch(LinkStatus& link, ReportValues& report, const PortSelection& ports,
                  SerialPort& port, WindowControls& controls, StreamBlocks blocks);

  void TriggerAvail(int count);

 private:
  void ReportEvent(int count);
  void ShowCompleteReport();
  void ClockEvent(int count);
  void HeaderEvent(int count);
  void RecordsEvent(int count);
  void CloseUnlessFixed();
  // Whether the event took bytes and the state it left can use the bytes
  // still waiting at once.
  bool CanUseWaitingBytes(int count) const;

  LinkStatus& link_;
  ReportValues& report_;
  const PortSelection& ports_;
  SerialPort& port_;
  WindowControls& controls_;
  StreamBlocks blocks_;
};

}  // namespace varo
