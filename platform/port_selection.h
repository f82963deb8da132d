#pragma once

#include <cstdint>

namespace varo {

// SelectedPort while no instrument port is known.
constexpr std::int32_t kNoPort = -1;

// Which COM port the link uses and how it was chosen.
struct PortSelection {
  std::int32_t SelectedPort = 0;  // -1 while no instrument port is known
  std::int32_t FixedPort = 0;     // 0: automatic; otherwise keep the port open
  bool ManualPortMode = false;
  bool FirstScanDone = false;
};

}  // namespace varo
