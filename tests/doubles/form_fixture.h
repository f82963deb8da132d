#pragma once

#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/scripted_dialogs.h"
#include "window/tform1.h"

namespace varo::testing {

// A window over test doubles of everything it reaches, fresh for each test.
struct FormWorld {
  FakeSerialPort port;
  MemoryRegistry port_registry;
  MemoryRegistry bluetooth_registry;
  ScriptedDialogs dialogs;
  FixedClock clock;
  TForm1 form{FormServices{port, port_registry, bluetooth_registry, dialogs, clock}};
};

}  // namespace varo::testing
