#pragma once

#include <cstdint>
#include <string>

namespace varo {

// SelectedPort while no instrument port is known.
constexpr std::int32_t kNoPort = -1;

// Which COM port the link uses and how it was chosen.
struct PortSelection {
  std::int32_t SelectedPort = 0;  // -1 while no instrument port is known
  std::int32_t FixedPort = 0;     // 0: automatic; otherwise keep the port open
  bool ManualPortMode = false;
  bool FirstScanDone = false;
  // The adapter's port name as the last tick found it ("COM4"), which a tick
  // takes SelectedPort from; empty once a tick finds no port and none is fixed.
  std::string port_text;
};

}  // namespace varo
