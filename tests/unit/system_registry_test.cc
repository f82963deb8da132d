#include "platform/linux/system_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_stream.h"
#include "platform/platform_error.h"
#include "platform/port_announcement.h"
#include "platform/registry_keys.h"
#include "ports/port_discovery.h"
#include "tests/doubles/fake_serial_port.h"
#include "tests/doubles/fixed_clock.h"
#include "tests/doubles/scripted_dialogs.h"
#include "window/tform1.h"

namespace varo {
namespace {

namespace fs = std::filesystem;

std::string TempFolder(const std::string& prefix) {
  std::string name = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
  return name;
}

// A temporary folder laid out like /sys, with the serial devices of a small
// machine: a real and a phantom UART, a console, the instrument's adapter, a
// second interface of another FTDI chip, an adapter of another driver, a modem,
// and two RFCOMM ports, one connected through a USB Bluetooth adapter.
class FakeSysfs {
 public:
  FakeSysfs() {
    root_ = TempFolder("varo-sysfs");
    Write("bus/usb-serial/drivers/ftdi_sio/.keep", "");
    Write("bus/usb-serial/drivers/pl2303/.keep", "");
    Write("bus/usb/drivers/cdc_acm/.keep", "");
    Write("bus/platform/drivers/serial8250/.keep", "");

    Tty("ttyS0", "devices/platform/serial8250", "4");
    Tty("ttyS1", "devices/platform/serial8250", "0");
    Link("devices/platform/serial8250/driver", "bus/platform/drivers/serial8250");
    Write("devices/virtual/tty/tty0/dev", "4:0");
    Link("class/tty/tty0", "devices/virtual/tty/tty0");

    UsbDevice("devices/pci0000:00/usb1/1-1", "0fe3", "6002", "00000001");
    UsbSerial("ttyUSB0", "devices/pci0000:00/usb1/1-1/1-1:1.0", "00", "ftdi_sio");
    UsbDevice("devices/pci0000:00/usb1/1-2", "0403", "6010", "FT1234");
    UsbSerial("ttyUSB1", "devices/pci0000:00/usb1/1-2/1-2:1.1", "01", "ftdi_sio");
    UsbDevice("devices/pci0000:00/usb1/1-3", "067b", "2303", "");
    UsbSerial("ttyUSB2", "devices/pci0000:00/usb1/1-3/1-3:1.0", "00", "pl2303");

    UsbDevice("devices/pci0000:00/usb1/1-4", "2341", "0043", "75830");
    Write("devices/pci0000:00/usb1/1-4/1-4:1.0/bInterfaceNumber", "00");
    Link("devices/pci0000:00/usb1/1-4/1-4:1.0/driver", "bus/usb/drivers/cdc_acm");
    Tty("ttyACM0", "devices/pci0000:00/usb1/1-4/1-4:1.0", "");

    // A connected RFCOMM port hangs under the Bluetooth adapter's connection.
    UsbDevice("devices/pci0000:00/usb1/1-5", "8087", "0a2b", "");
    Write("devices/pci0000:00/usb1/1-5/1-5:1.0/bInterfaceNumber", "00");
    const std::string connection = "devices/pci0000:00/usb1/1-5/1-5:1.0/bluetooth/hci0/hci0:11";
    Tty("rfcomm0", connection, "");
    Write(connection + "/tty/rfcomm0/address", "00:11:22:33:44:55\n");
    // A bound one that is not connected has no device.
    Write("devices/virtual/tty/rfcomm1/address", "AA:BB:CC:DD:EE:FF\n");
    Link("class/tty/rfcomm1", "devices/virtual/tty/rfcomm1");
  }
  ~FakeSysfs() { fs::remove_all(root_); }

  const std::string& Root() const { return root_; }

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(root_ + "/" + path).parent_path());
    std::ofstream(root_ + "/" + path) << text;
  }
  // A symbolic link at path to target, both under the root, written relative
  // as sysfs writes them.
  void Link(const std::string& path, const std::string& target) {
    const fs::path at = root_ + "/" + path;
    fs::create_directories(at.parent_path());
    fs::create_symlink(fs::relative(root_ + "/" + target, at.parent_path()), at);
  }
  void Unplug(const std::string& name) { fs::remove(root_ + "/class/tty/" + name); }

  // A tty class device under parent; type "" writes no type attribute.
  void Tty(const std::string& name, const std::string& parent, const std::string& type) {
    const std::string dir = parent + "/tty/" + name;
    Write(dir + "/dev", "188:0");
    if (!type.empty()) Write(dir + "/type", type + "\n");
    Link(dir + "/device", parent);
    Link("class/tty/" + name, dir);
  }
  void UsbDevice(const std::string& dir, const std::string& vendor, const std::string& product,
                 const std::string& serial) {
    Write(dir + "/idVendor", vendor + "\n");
    Write(dir + "/idProduct", product + "\n");
    if (!serial.empty()) Write(dir + "/serial", serial + "\n");
  }
  // A USB serial port of a driver, on an interface of a USB device.
  void UsbSerial(const std::string& name, const std::string& interface, const std::string& number,
                 const std::string& driver) {
    Write(interface + "/bInterfaceNumber", number + "\n");
    const std::string port = interface + "/" + name;
    Link(port + "/driver", "bus/usb-serial/drivers/" + driver);
    Tty(name, port, "");
  }

 private:
  std::string root_;
};

std::vector<std::pair<std::string, std::string>> MapEntries(SystemRegistry& registry) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!registry.OpenKeyReadOnly(kSerialCommKey)) return entries;
  for (const std::string& name : registry.GetValueNames()) {
    entries.emplace_back(name, registry.ReadString(name));
  }
  registry.CloseKey();
  return entries;
}

std::string PortNameOf(SystemRegistry& registry, const std::string& key) {
  if (!registry.OpenKeyReadOnly(key)) return "(no key)";
  std::string port_name = registry.ReadString(kPortNameValue);
  registry.CloseKey();
  return port_name;
}

std::vector<std::uint8_t> AddressOf(SystemRegistry& registry, const std::string& key) {
  std::vector<std::uint8_t> bytes(kBdAddressSize);
  if (!registry.OpenKeyReadOnly(key)) return {};
  bytes.resize(
      static_cast<size_t>(registry.ReadBinaryData(kBdAddressValue, bytes.data(), kBdAddressSize)));
  registry.CloseKey();
  return bytes;
}

const std::string kAdapter =
    FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface);

class SystemRegistryTest : public ::testing::Test {
 protected:
  SystemRegistryTest() { registry_.SetRootKey(RootKey::kLocalMachine); }

  FakeSysfs sysfs_;
  PortTable table_;
  SystemRegistry registry_{sysfs_.Root(), sysfs_.Root() + "/no-announcements", table_};
};

TEST_F(SystemRegistryTest, TheSerialPortMapListsEveryPortUnderItsKind) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"\\Device\\Serial0", "COM1"},    {"\\Device\\VCP0", "COM33"},
      {"\\Device\\VCP1", "COM34"},      {"\\Device\\Serial1", "COM35"},
      {"\\Device\\USBSER000", "COM65"}, {"\\Device\\BtModem0", "COM97"},
      {"\\Device\\BtModem1", "COM98"},
  };
  EXPECT_EQ(MapEntries(registry_), expected);
}

TEST_F(SystemRegistryTest, EachFtdiPortHasTheKeyOfItsDeviceAndInterface) {
  EXPECT_EQ(PortNameOf(registry_, kAdapter), "COM33");
  EXPECT_EQ(PortNameOf(registry_, FtdiDeviceKey("0403", "6010", "FT1234", "B")), "COM34");
  // The adapter of another driver and the Bluetooth adapter have none.
  EXPECT_EQ(PortNameOf(registry_, FtdiDeviceKey("067B", "2303", "", "A")), "(no key)");
  EXPECT_EQ(PortNameOf(registry_, FtdiDeviceKey("8087", "0A2B", "", "A")), "(no key)");
}

TEST_F(SystemRegistryTest, BoundRfcommPortsHaveBluetoothKeysWithTheirAddress) {
  EXPECT_EQ(PortNameOf(registry_, BluetoothDeviceKey(1)), "COM97");
  EXPECT_EQ(AddressOf(registry_, BluetoothDeviceKey(1)),
            (std::vector<std::uint8_t>{0x55, 0x44, 0x33, 0x22, 0x11, 0x00}));
  EXPECT_EQ(PortNameOf(registry_, BluetoothDeviceKey(2)), "COM98");
  EXPECT_EQ(AddressOf(registry_, BluetoothDeviceKey(2)),
            (std::vector<std::uint8_t>{0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}));
  EXPECT_FALSE(registry_.OpenKeyReadOnly(BluetoothDeviceKey(3)));
}

TEST_F(SystemRegistryTest, ValuesOfTheWrongTypeRaise) {
  ASSERT_TRUE(registry_.OpenKeyReadOnly(BluetoothDeviceKey(1)));
  std::uint8_t buffer[kBdAddressSize] = {};
  EXPECT_THROW(registry_.ReadString(kBdAddressValue), PlatformError);
  EXPECT_THROW(registry_.ReadBinaryData(kPortNameValue, buffer, kBdAddressSize), PlatformError);
  EXPECT_THROW(registry_.ReadBinaryData(kBdAddressValue, buffer, kBdAddressSize - 1),
               PlatformError);
  EXPECT_EQ(registry_.ReadString("Missing"), "");
  EXPECT_EQ(registry_.ReadBinaryData("Missing", buffer, kBdAddressSize), 0);
}

TEST_F(SystemRegistryTest, KeysOpenOnlyUnderTheMachinesRoot) {
  registry_.SetRootKey(RootKey::kCurrentUser);
  EXPECT_FALSE(registry_.OpenKeyReadOnly(kSerialCommKey));
  EXPECT_TRUE(registry_.GetValueNames().empty());
  registry_.SetRootKey(RootKey::kLocalMachine);
  EXPECT_TRUE(registry_.OpenKeyReadOnly(kSerialCommKey));
  EXPECT_FALSE(registry_.OpenKeyReadOnly("HARDWARE\\DEVICEMAP\\NOTHING"));
  EXPECT_TRUE(registry_.GetValueNames().empty());
}

TEST_F(SystemRegistryTest, TheAdaptersKeyOutlivesAnUnplugAndFollowsItsNewPort) {
  EXPECT_EQ(PortNameOf(registry_, kAdapter), "COM33");
  sysfs_.Unplug("ttyUSB0");
  registry_.Refresh();
  EXPECT_EQ(MapEntries(registry_).at(1),
            std::make_pair(std::string("\\Device\\VCP0"), std::string("COM34")));
  EXPECT_EQ(PortNameOf(registry_, kAdapter), "COM33");
  // Plugged back, the kernel gives it another name.
  sysfs_.UsbSerial("ttyUSB5", "devices/pci0000:00/usb1/1-1/1-1:1.0", "00", "ftdi_sio");
  registry_.Refresh();
  EXPECT_EQ(PortNameOf(registry_, kAdapter), "COM38");
}

TEST_F(SystemRegistryTest, OpeningsBetweenRefreshesShareOneLookAtTheSystem) {
  const auto before = MapEntries(registry_);
  sysfs_.Unplug("ttyUSB0");
  // Until the next refresh, every key is as the first opening saw it.
  EXPECT_EQ(MapEntries(registry_), before);
  registry_.Refresh();
  EXPECT_EQ(MapEntries(registry_).size(), before.size() - 1);
}

TEST(SharedPortLookTest, TheRegistriesOfOneSearchLookAtTheSystemOnce) {
  FakeSysfs sysfs;
  PortTable table;
  SerialPortLook look(sysfs.Root(), sysfs.Root() + "/no-announcements");
  SystemRegistry ports(look, table);
  SystemRegistry bluetooth(look, table);
  ports.SetRootKey(RootKey::kLocalMachine);
  bluetooth.SetRootKey(RootKey::kLocalMachine);
  ports.Refresh();
  bluetooth.Refresh();
  const auto seen = MapEntries(ports);
  sysfs.Unplug("rfcomm0");
  // The second registry of the search reads the look the first one took.
  EXPECT_EQ(MapEntries(bluetooth), seen);
  EXPECT_EQ(PortNameOf(bluetooth, BluetoothDeviceKey(1)), "COM97");
  // The next search looks again, whichever registry it refreshes first.
  bluetooth.Refresh();
  ports.Refresh();
  EXPECT_EQ(MapEntries(bluetooth).size(), seen.size() - 1);
  EXPECT_EQ(PortNameOf(bluetooth, BluetoothDeviceKey(1)), "COM98");
}

TEST(SystemRegistryWithoutSysfsTest, AMissingTreeListsNoPorts) {
  PortTable table;
  SystemRegistry registry("/nonexistent-sysfs", "/nonexistent-announcements", table);
  registry.SetRootKey(RootKey::kLocalMachine);
  EXPECT_TRUE(MapEntries(registry).empty());
  EXPECT_FALSE(registry.OpenKeyReadOnly(kAdapter));
}

// A process that has ended: what a simulator that died leaves behind.
long DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class AnnouncedPortTest : public ::testing::Test {
 protected:
  AnnouncedPortTest() { registry_.SetRootKey(RootKey::kLocalMachine); }
  ~AnnouncedPortTest() override { fs::remove_all(dir_); }

  std::string dir_ = TempFolder("varo-announce");
  PortTable table_;
  SystemRegistry registry_{"/nonexistent-sysfs", dir_, table_};
};

TEST_F(AnnouncedPortTest, ALiveSimulatorIsSeenAsTheAdapterAndAStaleOneIsNot) {
  PortAnnouncement stale;
  stale.device_path = "/dev/zero";
  stale.pid = DeadPid();
  WriteAnnouncement(dir_, "a-stale", stale);
  PortAnnouncement live;
  live.device_path = "/dev/null";
  live.pid = ::getpid();
  WriteAnnouncement(dir_, "b-live", live);

  const int number = table_.NumberFor("/dev/null");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"\\Device\\VCP0", ComPortName(number)}};
  EXPECT_EQ(MapEntries(registry_), expected);
  EXPECT_EQ(PortNameOf(registry_, kAdapter), ComPortName(number));
  EXPECT_EQ(table_.PathFor(number), "/dev/null");
}

TEST_F(AnnouncedPortTest, AnAnnouncedBluetoothPortHasItsDeviceKey) {
  PortAnnouncement bt;
  bt.kind = PortAnnouncement::Kind::kBluetooth;
  bt.device_path = "/dev/null";
  bt.pid = ::getpid();
  bt.bt_address = "12:34:56:78:9A:BC";
  WriteAnnouncement(dir_, "bt", bt);

  const std::string port_name = ComPortName(table_.NumberFor("/dev/null"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"\\Device\\BtModem0", port_name}};
  EXPECT_EQ(MapEntries(registry_), expected);
  EXPECT_EQ(PortNameOf(registry_, BluetoothDeviceKey(1)), port_name);
  EXPECT_EQ(AddressOf(registry_, BluetoothDeviceKey(1)),
            (std::vector<std::uint8_t>{0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_FALSE(registry_.OpenKeyReadOnly(kAdapter));
}

TEST_F(AnnouncedPortTest, ASimulatorThatEndsTakesItsPortButNotTheAdaptersKey) {
  PortAnnouncement live;
  live.device_path = "/dev/null";
  live.pid = ::getpid();
  const std::string file = WriteAnnouncement(dir_, "sim", live);
  const std::string port_name = ComPortName(table_.NumberFor("/dev/null"));
  EXPECT_EQ(PortNameOf(registry_, kAdapter), port_name);
  fs::remove(file);
  registry_.Refresh();
  EXPECT_TRUE(MapEntries(registry_).empty());
  EXPECT_EQ(PortNameOf(registry_, kAdapter), port_name);
}

// The search over the system's view finds the adapter and offers the
// Bluetooth ports with their addresses.
TEST(DiscoveryOverSystemRegistryTest, FindsTheAdapterAndListsBluetoothPorts) {
  FakeSysfs sysfs;
  PortTable table;
  SystemRegistry port_registry(sysfs.Root(), sysfs.Root() + "/none", table);
  SystemRegistry bluetooth_registry(sysfs.Root(), sysfs.Root() + "/none", table);
  testing::FakeSerialPort port;
  testing::ScriptedDialogs dialogs;
  testing::FixedClock clock;
  SystemFiles files;
  TForm1 form(FormServices{port, port_registry, bluetooth_registry, dialogs, clock, files});
  form.FormCreate();

  form.Timer1Timer();
  EXPECT_EQ(form.ports.SelectedPort, 33);
  EXPECT_EQ(table.PathFor(port.ComNumber()), "/dev/ttyUSB0");
  EXPECT_EQ(port.Sent(), "mp");
  EXPECT_EQ(form.ComboBox5.Items(), (std::vector<std::string>{"COM97  4455", "COM98  EEFF"}));
  EXPECT_TRUE(form.Image4.Visible());

  sysfs.Unplug("ttyUSB0");
  form.Timer1Timer();
  EXPECT_EQ(form.ports.SelectedPort, -1);
  EXPECT_EQ(form.Edit1.Text(), "COM33");
  EXPECT_EQ(form.Edit2.Text(), "");
}

}  // namespace
}  // namespace varo
