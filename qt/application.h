#pragma once

#include <memory>
#include <string>

#include "platform/file_stream.h"
#include "platform/linux/system_registry.h"
#include "platform/port_table.h"
#include "qt/command_line.h"
#include "qt/error_boxes.h"
#include "qt/main_window.h"
#include "qt/qt_clock.h"
#include "qt/qt_dialogs.h"
#include "qt/qt_serial_port.h"
#include "window/tform1.h"

namespace varo {

// Where the program looks for serial devices.
struct SystemPlaces {
  std::string sysfs_root;
  std::string announcement_dir;
};

// The places of the running system: /sys and the simulator's announcements in
// the user's runtime directory.
SystemPlaces DefaultSystemPlaces();

// The whole program: the window and everything it reaches the world through,
// made once and torn down together.
class Application {
 public:
  // A test may answer the program's dialogs itself, give the files the
  // program writes a disk of its own, and put a registry of its own (which may
  // read through SystemPortRegistry()) before the port search.
  explicit Application(const SystemPlaces& places, ErrorBoxes::Presenter present_error = nullptr,
                       Dialogs* answering_dialogs = nullptr, OutputFiles* test_files = nullptr,
                       RegistryReader* test_port_registry = nullptr);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Shows the window, centred, after its start-up handler.
  void Start() { window_.Start(); }
  // Fixes the port, as a number typed into the diagnostic area's fixed-port
  // box would; a device path gets its number from the program's port table.
  // Every discovery tick from then on selects it.
  void FixPort(const PortChoice& choice);

  TForm1& Form() { return form_; }
  MainWindow& Window() { return window_; }
  QtSerialPort& Port() { return port_; }
  RegistryReader& SystemPortRegistry() { return port_registry_; }

 private:
  PortTable port_table_;
  QtSerialPort port_;
  SerialPortLook port_look_;
  SystemRegistry port_registry_;
  SystemRegistry bluetooth_registry_;
  QtDialogs dialogs_;
  QtClock clock_;
  SystemFiles files_;
  ErrorBoxes errors_;
  TForm1 form_;
  MainWindow window_;
};

}  // namespace varo
