#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/scripted_dialogs.h"
#include "tests/doubles/test_files.h"
#include "window/control_table.h"
#include "window/tform1.h"

namespace varo::testing {

// A window over test doubles of everything it reaches, fresh for each test.
struct FormWorld {
  FakeSerialPort port;
  MemoryRegistry port_registry;
  MemoryRegistry bluetooth_registry;
  ScriptedDialogs dialogs;
  FixedClock clock;
  // The real disk, which a test can let fill up.
  DiskThatFills files;
  TForm1 form{FormServices{port, port_registry, bluetooth_registry, dialogs, clock, files}};
};

// The control of the window's table by its name, as its kind; nullptr for any
// other name or kind.
template <typename Kind>
Kind* ControlNamed(WindowControls& controls, const std::string& name) {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    const ControlRow& row = kControlTable[i];
    if (name == row.name && row.kind == Kind::kKind)
      return &static_cast<Kind&>(row.member(controls));
  }
  return nullptr;
}

// A created main window with an instrument port selected.
struct FormFixture : FormWorld {
  FormFixture() {
    form.FormCreate();
    form.ports.SelectedPort = 33;
    port.SetComNumber(33);
  }

  // Gives n ticks of Timer2.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) form.Timer2Timer();
  }
};

// Report lines as the instrument sends them: each ends in CR LF, and the
// block ends in "#".
inline std::string Report(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "#";
}

// n live frames: "G", three two-digit hexadecimal values, a trailing byte.
inline std::string Frames(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += "G0102035";
  return bytes;
}

// n stored records of 20 bytes each: 18 hexadecimal digits and CR LF.
inline std::string Records(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += "0123456789ABCDEF01\r\n";
  return bytes;
}

}  // namespace varo::testing
