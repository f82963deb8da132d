#pragma once

#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/doubles/test_files.h"
#include "window/tform1.h"

namespace varo::fuzzing {

// The whole window over the test doubles, on the serial port and the disk a
// target needs.
template <typename Port = testing::FakeSerialPort, typename Files = testing::DiskThatFills>
struct FormWorld {
  Port port;
  testing::MemoryRegistry port_registry;
  testing::MemoryRegistry bluetooth_registry;
  testing::ScriptedDialogs dialogs;
  testing::FixedClock clock;
  Files files;
  TForm1 form{FormServices{port, port_registry, bluetooth_registry, dialogs, clock, files}};
};

}  // namespace varo::fuzzing
