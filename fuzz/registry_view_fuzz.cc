// The registry view over odd value types and sizes: discovery ticks and manual
// port choices read keys whose values are text where binary is expected and
// the other way round, of any length and content, changing between ticks.
// The registries are either held in memory or made up by the Linux view from a
// sysfs tree and simulator announcements that the input lays out and changes
// between ticks. Only the registry's own error may end a tick, and no read goes
// past a buffer (binary values are read into buffers of their exact size here).
//
// The port search works on a handful of the window's controls, given here with
// the window's start properties; the window itself, with its canvases, is not
// built, as nothing of it but those controls is reached.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/controls.h"
#include "platform/linux/system_registry.h"
#include "platform/platform_error.h"
#include "platform/port_announcement.h"
#include "platform/port_selection.h"
#include "platform/port_table.h"
#include "platform/registry_keys.h"
#include "platform/registry_values.h"
#include "ports/port_discovery.h"
#include "ports/port_number.h"
#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/memory_registry.h"

namespace varo::fuzzing {
namespace {

namespace fs = std::filesystem;

constexpr char kOpenFails[] = "Cannot open the port.";

// The port search over two registries, and what its findings have shown so
// far, as the window's diagnostic area holds it.
struct Search {
  Search(RegistryReader& port_registry, RegistryReader& bluetooth_registry)
      : discovery(ports, port, port_registry, bluetooth_registry, [this] {
          // The window's report request opens the port and sends.
          ++reports;
          port.PutString("?");
        }) {}

  // Takes what the search saw since it was last asked.
  PortFindings Take() {
    PortFindings seen = discovery.TakeFindings();
    devices.insert(devices.end(), seen.new_devices.begin(), seen.new_devices.end());
    if (seen.vcp_ports) vcp_ports = *seen.vcp_ports;
    if (seen.manual_list_opened) list_shown = true;
    return seen;
  }

  // Whether every value has the type the search reads it as.
  bool typed_right = false;
  // The fixed port as typed, and the manual list's text and whether it shows.
  std::string fixed_port_text = "0";
  std::string list_text;
  bool list_shown = false;
  // The Bluetooth devices and the map's "VCP" ports, as the findings gave them.
  std::vector<std::string> devices;
  std::vector<std::string> vcp_ports;
  PortSelection ports;
  testing::FakeSerialPort port;
  int reports = 0;
  PortDiscovery discovery;
};

std::string Text(FuzzInput& in) {
  switch (in.Below(3)) {
    case 0:
      return "COM" + std::to_string(in.Below(300));
    case 1:
      return "COM" + in.Bytes(in.Below(12));
    default:
      return in.Bytes(in.Below(40));
  }
}

// What a tick that ran to its end leaves, whatever the registry held.
void CheckTick(Search& s, std::int32_t previous, bool first_scan_done, int reports_before) {
  const PortFindings seen = s.Take();
  const std::int32_t selected = s.ports.SelectedPort;
  if (s.ports.FixedPort != 0) FUZZ_CHECK(selected == s.ports.FixedPort);
  // The plug-out picture shows exactly when no port is known.
  FUZZ_CHECK(seen.port_lost == (selected == kNoPort));
  FUZZ_CHECK(seen.selected_port.has_value());
  if (selected == kNoPort) {
    FUZZ_CHECK(seen.selected_port->empty() || s.ports.FixedPort == kNoPort);
  } else {
    FUZZ_CHECK(s.port.ComNumber() == selected);
    FUZZ_CHECK(*seen.selected_port == std::to_string(selected));
  }
  // The device list holds pairs: an address text, then a port name. (A port
  // name of the wrong type ends the one reading of the devices after the
  // address; only a registry that types its values right keeps the pairs.)
  if (s.typed_right) FUZZ_CHECK(s.devices.size() % 2 == 0);
  const bool asks = selected != kNoPort && (previous == kNoPort || !first_scan_done);
  FUZZ_CHECK(s.reports == reports_before + (asks ? 1 : 0));
  FUZZ_CHECK(s.ports.FirstScanDone);
}

// One step of the search; false when the step was the registry's to take.
bool SearchStep(Search& s, FuzzInput& in) {
  switch (in.Below(8)) {
    case 0:
      s.list_text = Text(in);
      s.discovery.ChooseByHand(s.list_shown, s.list_text);
      s.Take();
      return true;
    case 1:
      s.discovery.Close();
      return true;
    case 2:
      s.port.FailOpens(in.Byte() % 2 ? kOpenFails : "");
      return true;
    case 3:
      // The fixed port, typed in the diagnostic area.
      s.fixed_port_text = in.Byte() % 2 ? std::to_string(in.Below(300)) : in.Bytes(in.Below(8));
      return true;
    case 4:
    case 5: {
      if (s.ports.ManualPortMode) {
        s.discovery.Tick(s.fixed_port_text);  // does nothing once the port is chosen by hand
        s.Take();
        return true;
      }
      const std::int32_t previous = s.ports.SelectedPort;
      const bool first_scan_done = s.ports.FirstScanDone;
      const int reports = s.reports;
      s.discovery.Tick(s.fixed_port_text);
      CheckTick(s, previous, first_scan_done, reports);
      return true;
    }
    default:
      return false;
  }
}

// The typed reads of one key's values, into buffers of the size asked for.
void ReadValues(FuzzInput& in) {
  RegistryValues values;
  for (int n = in.Below(6); n > 0; --n) {
    const std::string name = in.Bytes(in.Below(3));
    const std::string data = in.Bytes(in.Below(16));
    if (in.Byte() % 2) {
      values.SetBinary(name, std::vector<std::uint8_t>(data.begin(), data.end()));
    } else {
      values.SetString(name, data);
    }
  }
  for (const std::string& name : values.Names()) {
    const int size = in.Below(12) - 2;
    auto buffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size > 0 ? size : 0));
    try {
      const int read = values.ReadBinaryData(name, buffer.get(), size);
      FUZZ_CHECK(read >= 0 && read <= size);
    } catch (const PlatformError&) {
    }
    try {
      values.ReadString(name);
    } catch (const PlatformError&) {
    }
  }
}

// --- Registries held in memory ---------------------------------------------

std::string Key(FuzzInput& in) {
  switch (in.Below(4)) {
    case 0:
      return kSerialCommKey;
    case 1:
      return FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface);
    case 2:
      return BluetoothDeviceKey(1 + in.Below(kBluetoothKeyCount + 1));
    default:
      return in.Bytes(in.Below(8));
  }
}

std::string ValueName(FuzzInput& in) {
  static const char* const kNames[] = {
      "\\Device\\VCP0",    "\\Device\\VCP1", "\\Device\\BtModem0", "\\Device\\BtModem1",
      "\\Device\\Serial0", kPortNameValue,   kBdAddressValue};
  const int pick = in.Below(9);
  return pick < 7 ? kNames[pick] : in.Bytes(in.Below(8));
}

void MemoryStep(Search& s, testing::MemoryRegistry (&registries)[2], FuzzInput& in) {
  if (SearchStep(s, in)) return;
  testing::MemoryRegistry& registry = registries[in.Byte() % 2];
  switch (in.Below(4)) {
    case 0: {
      const std::string key = Key(in);
      const std::string name = ValueName(in);
      registry.SetString(key, name, Text(in));
      break;
    }
    case 1: {
      const std::string key = Key(in);
      const std::string name = ValueName(in);
      const std::string bytes = in.Bytes(in.Below(14));
      registry.SetBinary(key, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      break;
    }
    case 2: {
      const std::string key = Key(in);
      registry.RemoveValue(key, ValueName(in));
      break;
    }
    default:
      registry.RemoveKey(Key(in));
      break;
  }
}

void RunInMemory(FuzzInput& in) {
  testing::MemoryRegistry registries[2];
  Search s(registries[0], registries[1]);
  while (!in.Empty()) {
    try {
      MemoryStep(s, registries, in);
    } catch (const PlatformError&) {
      // A value of the wrong type ends the tick; the window shows the message,
      // and what the search saw before it.
      s.Take();
    }
  }
}

// --- The Linux view over a sysfs tree the input lays out --------------------

// The folder the trees are laid out in, in memory where the system has such
// a folder. The drivers' folders are made once: no input changes them.
const std::string& TreeFolder() {
  struct Folder {
    Folder() {
      const fs::path base =
          fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
      path = (base / "varo-fuzz-sysfs-XXXXXX").string();
      if (!::mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder");
      for (const char* driver : {"ftdi_sio", "cdc_acm", "pl2303", "serial8250"}) {
        fs::create_directories(path + "/sys/bus/drivers/" + driver);
      }
    }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// A sysfs tree and an announcement folder, empty for every input.
class Tree {
 public:
  Tree() : root_(TreeFolder() + "/sys"), announcements_(TreeFolder() + "/announced") {
    std::error_code ignored;
    fs::remove_all(root_ + "/class", ignored);
    fs::remove_all(root_ + "/devices", ignored);
    fs::remove_all(announcements_, ignored);
    fs::create_directories(root_ + "/class/tty");
    fs::create_directories(announcements_);
  }

  const std::string& Root() const { return root_; }
  const std::string& Announcements() const { return announcements_; }

  void Step(FuzzInput& in) {
    switch (in.Below(5)) {
      case 0:
        AddPort(in);
        break;
      case 1: {
        // Unplugged: the class entry goes, the device folder may stay.
        std::error_code ignored;
        fs::remove(root_ + "/class/tty/" + TtyName(in), ignored);
        break;
      }
      case 2:
        WriteAttribute(in);
        break;
      case 3:
        Announce(in);
        break;
      default: {
        std::error_code ignored;
        fs::remove(announcements_ + "/" + std::to_string(in.Below(3)) + ".port", ignored);
        break;
      }
    }
  }

 private:
  static constexpr const char* kDrivers[] = {"ftdi_sio", "cdc_acm", "pl2303", "serial8250"};
  static constexpr int kDevices = 4;

  // The USB devices, each with one interface the ports hang under.
  std::string DeviceFolder(int n) const { return root_ + "/devices/usb1/1-" + std::to_string(n); }
  std::string InterfaceFolder(int n) const {
    return DeviceFolder(n) + "/1-" + std::to_string(n) + ":1.0";
  }

  static std::string TtyName(FuzzInput& in) {
    static const char* const kNames[] = {"ttyUSB0", "ttyUSB1", "ttyS0",   "ttyACM0",
                                         "rfcomm0", "rfcomm1", "rfcommX", "tty0"};
    const int pick = in.Below(9);
    if (pick < 8) return kNames[pick];
    std::string name = in.Bytes(1 + in.Below(8));
    for (char& c : name) {
      if (c == '/' || c == '\0') c = '_';
    }
    return name == "." || name == ".." ? "dot" : name;
  }

  static std::string AttributeText(FuzzInput& in) {
    static const char* const kTexts[] = {"0fe3\n", "6002\n", "00000001\n",         "00\n",
                                         "0\n",    "4\n",    "00:11:22:33:44:55\n"};
    const int pick = in.Below(9);
    return pick < 7 ? kTexts[pick] : in.Bytes(in.Below(24));
  }

  // An attribute of a USB device, of its interface, or of a port.
  void WriteAttribute(FuzzInput& in) {
    const int device = in.Below(kDevices);
    switch (in.Below(6)) {
      case 0:
        Write(DeviceFolder(device) + "/idVendor", AttributeText(in));
        break;
      case 1:
        Write(DeviceFolder(device) + "/idProduct", AttributeText(in));
        break;
      case 2:
        Write(DeviceFolder(device) + "/serial", AttributeText(in));
        break;
      case 3:
        Write(InterfaceFolder(device) + "/bInterfaceNumber", AttributeText(in));
        break;
      default:
        if (ports_.empty()) break;
        Write(ports_[static_cast<std::size_t>(in.Below(static_cast<int>(ports_.size())))] +
                  (in.Byte() % 2 ? "/type" : "/address"),
              AttributeText(in));
        break;
    }
  }

  // A tty on the interface of one of the USB devices, or a bare one.
  void AddPort(FuzzInput& in) {
    const std::string name = TtyName(in);
    const std::string link = root_ + "/class/tty/" + name;
    std::error_code ignored;
    fs::remove(link, ignored);
    const int device = in.Below(kDevices + 1);
    std::string folder;
    if (device == kDevices) {
      folder = root_ + "/devices/virtual/tty/" + name;
      fs::create_directories(folder, ignored);
    } else {
      const std::string interface = InterfaceFolder(device);
      folder = interface + "/" + name;
      fs::create_directories(folder, ignored);
      if (in.Byte() % 2) {
        fs::remove(interface + "/driver", ignored);
        fs::create_directory_symlink(root_ + "/bus/drivers/" + kDrivers[in.Below(4)],
                                     interface + "/driver", ignored);
      }
      if (in.Byte() % 4 != 0) fs::create_directory_symlink(interface, folder + "/device", ignored);
    }
    if (name.rfind("rfcomm", 0) == 0) Write(folder + "/address", AttributeText(in));
    fs::create_directory_symlink(folder, link, ignored);
    if (ports_.size() < 16) ports_.push_back(folder);
  }

  // A simulator's port: this process stands for the simulator, and a
  // character device for its terminal.
  void Announce(FuzzInput& in) {
    const std::string path = announcements_ + "/" + std::to_string(in.Below(3)) + ".port";
    if (in.Byte() % 4 == 0) {
      Write(path, "varo-sim-port 1\n" + in.Bytes(in.Below(200)));
      return;
    }
    PortAnnouncement a;
    a.kind = in.Byte() % 3 == 0 ? PortAnnouncement::Kind::kBluetooth : PortAnnouncement::Kind::kUsb;
    a.device_path = in.Byte() % 4 ? "/dev/null" : "/dev/zero";
    a.pid = ::getpid();
    if (in.Byte() % 2) a.serial = in.Bytes(in.Below(10));
    if (in.Byte() % 2) a.interface_letter = in.Bytes(in.Below(3));
    if (in.Byte() % 2) a.driver = kDrivers[in.Below(4)];
    if (in.Byte() % 2) a.vendor_id = in.Bytes(in.Below(6));
    a.bt_address = in.Byte() % 2 ? "00:11:22:33:44:55" : in.Bytes(in.Below(20));
    std::string text = a.Serialise();
    for (char& c : text) {
      if (c == '\0') c = ' ';
    }
    Write(path, text);
  }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string root_;
  std::string announcements_;
  std::vector<std::string> ports_;
};

void RunLinuxView(FuzzInput& in) {
  Tree tree;
  PortTable table;
  SystemRegistry port_registry(tree.Root(), tree.Announcements(), table);
  SystemRegistry bluetooth_registry(tree.Root(), tree.Announcements(), table);
  Search s(port_registry, bluetooth_registry);
  s.typed_right = true;
  while (!in.Empty()) {
    try {
      if (!SearchStep(s, in)) tree.Step(in);
    } catch (const PlatformError& error) {
      // The Linux view writes every value with its type: only the port's own
      // failure to open may end a step.
      FUZZ_CHECK(std::strcmp(error.what(), kOpenFails) == 0);
    }
    // Every entry of the serial-port map names a port once, as "COM<n>".
    s.Take();  // a step the registry cut short leaves what it saw before
    const std::vector<std::string>& listed = s.vcp_ports;
    FUZZ_CHECK(std::set<std::string>(listed.begin(), listed.end()).size() == listed.size());
    for (const std::string& name : listed) FUZZ_CHECK(ParsePortNumber(name) > 0);
  }
}

}  // namespace
}  // namespace varo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varo::fuzzing;
  FuzzInput in(data, size);
  ReadValues(in);
  if (in.Byte() % 4 == 3) {
    RunLinuxView(in);
  } else {
    RunInMemory(in);
  }
  return 0;
}
