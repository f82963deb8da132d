#include "ports/port_discovery.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "ports/port_number.h"

namespace varo {

namespace {

// Map entries of Bluetooth ports and of FTDI virtual COM ports are told apart
// by these parts of their value names (exact, case-sensitive).
constexpr char kBluetoothEntryMark[] = "Bt";
constexpr char kVcpEntryMark[] = "VCP";
constexpr char kAddressSeparator[] = "  ";

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string AddressText(const std::array<std::uint8_t, kBdAddressSize>& address) {
  char text[8];
  std::snprintf(text, sizeof text, "%2X%2X", static_cast<unsigned>(address[1]),
                static_cast<unsigned>(address[0]));
  return text;
}

PortDiscovery::PortDiscovery(PortSelection& ports, const DiscoveryControls& controls,
                             SerialPort& port, RegistryReader& port_registry,
                             RegistryReader& bluetooth_registry,
                             std::function<void()> request_report)
    : ports_(ports),
      controls_(controls),
      port_(port),
      port_registry_(port_registry),
      bluetooth_registry_(bluetooth_registry),
      request_report_(std::move(request_report)) {}

void PortDiscovery::Tick() {
  if (ports_.ManualPortMode) return;
  // One look at the system serves every key the tick opens.
  port_registry_.Refresh();
  bluetooth_registry_.Refresh();
  port_registry_.SetRootKey(RootKey::kLocalMachine);
  bluetooth_registry_.SetRootKey(RootKey::kLocalMachine);
  controls_.ListBox3.Clear();
  controls_.ComboBox5.Clear();

  // Read once per run: devices paired later show as bare port names.
  if (controls_.ListBox4.Items().empty()) ReadBluetoothKeys();

  port_registry_.OpenKeyReadOnly(kSerialCommKey);  // a missing map lists nothing
  controls_.ListBox1.SetItems(port_registry_.GetValueNames());
  std::vector<std::string> vcp_names;
  const std::vector<std::string> names = controls_.ListBox1.Items();
  for (const std::string& name : names) {
    if (Contains(name, kBluetoothEntryMark)) {
      controls_.Image4.SetVisible(true);
      controls_.Edit7.SetText(port_registry_.ReadString(name));
      controls_.ListBox3.Add(controls_.Edit7.Text());
      AppendAddress();
      controls_.ComboBox5.AddItem(controls_.Edit7.Text());
    }
    if (Contains(name, kVcpEntryMark)) vcp_names.push_back(name);
  }
  const bool found = !vcp_names.empty() && FindAdapter(vcp_names);

  const std::int32_t previous = ports_.SelectedPort;
  ports_.FixedPort = LeadingNumber(controls_.Edit6.Text());
  if (ports_.FixedPort != 0) {
    ports_.SelectedPort = ports_.FixedPort;
    Select(ports_.SelectedPort);
  } else if (found) {
    ports_.SelectedPort = ParsePortNumber(controls_.Edit2.Text());
    Select(ports_.SelectedPort);
  } else {
    controls_.Edit2.SetText(std::string());
    controls_.Edit3.SetText(std::string());
    ports_.SelectedPort = kNoPort;
  }
  // A lost port is only shown as lost: it stays open on its number.
  if (ports_.SelectedPort == kNoPort) ShowPlugOut();
  port_registry_.CloseKey();

  // Connect only on the way from no port to a port, or on the first tick.
  if (ports_.SelectedPort != kNoPort && (previous == kNoPort || !ports_.FirstScanDone)) {
    request_report_();
  }
  ports_.FirstScanDone = true;
}

void PortDiscovery::ReadBluetoothKeys() {
  for (int n = 1; n <= kBluetoothKeyCount; ++n) {
    if (bluetooth_registry_.OpenKeyReadOnly(BluetoothDeviceKey(n))) {
      // A key without an address shows zero bytes, never another device's.
      std::array<std::uint8_t, kBdAddressSize> address{};
      bluetooth_registry_.ReadBinaryData(kBdAddressValue, address.data(), kBdAddressSize);
      controls_.ListBox4.Add(AddressText(address));
      controls_.Edit7.SetText(bluetooth_registry_.ReadString(kPortNameValue));
      controls_.ListBox4.Add(controls_.Edit7.Text());
    }
    bluetooth_registry_.CloseKey();
  }
}

void PortDiscovery::AppendAddress() {
  // ListBox4 holds pairs: an address text, then its port name.
  const std::vector<std::string>& devices = controls_.ListBox4.Items();
  for (size_t i = 1; i < devices.size(); i += 2) {
    if (devices[i] == controls_.Edit7.Text()) {
      controls_.Edit7.SetText(controls_.Edit7.Text() + kAddressSeparator + devices[i - 1]);
    }
  }
}

bool PortDiscovery::FindAdapter(const std::vector<std::string>& vcp_names) {
  controls_.ListBox2.Clear();
  for (const std::string& name : vcp_names) controls_.ListBox2.Add(port_registry_.ReadString(name));
  port_registry_.CloseKey();
  bluetooth_registry_.CloseKey();
  bool found = false;
  if (port_registry_.OpenKeyReadOnly(
          FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface))) {
    controls_.Edit1.SetText(port_registry_.ReadString(kPortNameValue));
    for (const std::string& listed : controls_.ListBox2.Items()) {
      if (listed == controls_.Edit1.Text()) {
        found = true;
        controls_.Edit2.SetText(controls_.Edit1.Text());
      }
    }
  }
  return found;
}

void PortDiscovery::ChooseByHand() {
  if (!controls_.ComboBox5.Visible()) {
    // The first click only opens the list; the ticks end here.
    controls_.ComboBox5.SetVisible(true);
    controls_.Edit7.SetText(std::string());
    ports_.ManualPortMode = true;
    return;
  }
  port_.SetOpen(false);
  controls_.Edit7.SetText(controls_.ComboBox5.Text());
  const std::int32_t n = ParsePortNumber(controls_.Edit7.Text());
  ports_.FixedPort = n;
  ports_.SelectedPort = n;
  Select(n);
  if (n == kNoPort) ShowPlugOut();
  request_report_();
  ports_.FirstScanDone = true;
}

void PortDiscovery::Close() { port_.SetOpen(false); }

void PortDiscovery::Select(std::int32_t n) {
  // The number goes to the port unchanged: one outside the port table's range
  // names no port, so its opening fails instead of landing on another port.
  port_.SetComNumber(n);
  controls_.Edit3.SetText(std::to_string(n));
}

void PortDiscovery::ShowPlugOut() {
  controls_.Image2.SetVisible(true);
  controls_.Image3.SetVisible(false);
}

}  // namespace varo
