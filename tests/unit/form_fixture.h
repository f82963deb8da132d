#pragma once

#include <string>

#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/scripted_dialogs.h"
#include "window/tform1.h"

namespace varo::testing {

// A created main window over test doubles, with an instrument port selected.
struct FormFixture {
  FormFixture() {
    form.FormCreate();
    form.ports.SelectedPort = 33;
    port.SetComNumber(33);
  }

  // Gives n ticks of Timer2.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form.Timer2Timer();
  }

  FakeSerialPort port;
  MemoryRegistry port_registry;
  MemoryRegistry bluetooth_registry;
  ScriptedDialogs dialogs;
  FixedClock clock;
  TForm1 form{FormServices{port, port_registry, bluetooth_registry, dialogs, clock}};
};

// Report lines as the instrument sends them: each ends in CR LF, and the
// block ends in "#".
inline std::string Report(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "#";
}

}  // namespace varo::testing
