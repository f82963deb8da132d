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

PortDiscovery::PortDiscovery(PortSelection& ports, SerialPort& port, RegistryReader& port_registry,
                             RegistryReader& bluetooth_registry,
                             std::function<void()> request_report)
    : ports_(ports),
      port_(port),
      port_registry_(port_registry),
      bluetooth_registry_(bluetooth_registry),
      request_report_(std::move(request_report)) {}

PortFindings PortDiscovery::TakeFindings() { return std::exchange(findings_, PortFindings()); }

void PortDiscovery::Tick(const std::string& fixed_port_text) {
  if (ports_.ManualPortMode) return;
  // One look at the system serves every key the tick opens.
  port_registry_.Refresh();
  bluetooth_registry_.Refresh();
  port_registry_.SetRootKey(RootKey::kLocalMachine);
  bluetooth_registry_.SetRootKey(RootKey::kLocalMachine);
  findings_.bluetooth_ports.emplace();
  findings_.manual_choices.emplace();

  // Read once per run: devices paired later show as bare port names.
  if (devices_.empty()) ReadBluetoothKeys();

  port_registry_.OpenKeyReadOnly(kSerialCommKey);  // a missing map lists nothing
  const std::vector<std::string> names = port_registry_.GetValueNames();
  findings_.map_names = names;
  std::vector<std::string> vcp_names;
  for (const std::string& name : names) {
    if (Contains(name, kBluetoothEntryMark)) {
      findings_.bluetooth_seen = true;
      const std::string port_name = port_registry_.ReadString(name);
      findings_.bluetooth_ports->push_back(port_name);
      const std::string choice = WithAddress(port_name);
      findings_.working_text = choice;
      findings_.manual_choices->push_back(choice);
    }
    if (Contains(name, kVcpEntryMark)) vcp_names.push_back(name);
  }
  const bool found = !vcp_names.empty() && FindAdapter(vcp_names);

  const std::int32_t previous = ports_.SelectedPort;
  ports_.FixedPort = LeadingNumber(fixed_port_text);
  if (ports_.FixedPort != 0) {
    ports_.SelectedPort = ports_.FixedPort;
    Select(ports_.SelectedPort);
  } else if (found) {
    ports_.SelectedPort = ParsePortNumber(ports_.port_text);
    Select(ports_.SelectedPort);
  } else {
    SetPortText(std::string());
    findings_.selected_port = std::string();
    ports_.SelectedPort = kNoPort;
  }
  // A lost port is only shown as lost: it stays open on its number.
  if (ports_.SelectedPort == kNoPort) findings_.port_lost = true;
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
      // Each entry is kept as soon as it is read: a failure further on leaves
      // the devices read so far, and they are not read again.
      devices_.push_back(AddressText(address));
      findings_.new_devices.push_back(devices_.back());
      const std::string port_name = bluetooth_registry_.ReadString(kPortNameValue);
      findings_.working_text = port_name;
      devices_.push_back(port_name);
      findings_.new_devices.push_back(port_name);
    }
    bluetooth_registry_.CloseKey();
  }
}

std::string PortDiscovery::WithAddress(std::string port_name) const {
  // The devices are pairs: an address text, then its port name.
  for (size_t i = 1; i < devices_.size(); i += 2) {
    if (devices_[i] == port_name) port_name += kAddressSeparator + devices_[i - 1];
  }
  return port_name;
}

bool PortDiscovery::FindAdapter(const std::vector<std::string>& vcp_names) {
  findings_.vcp_ports.emplace();
  for (const std::string& name : vcp_names) {
    findings_.vcp_ports->push_back(port_registry_.ReadString(name));
  }
  port_registry_.CloseKey();
  bluetooth_registry_.CloseKey();
  bool found = false;
  if (port_registry_.OpenKeyReadOnly(
          FtdiDeviceKey(kAdapterVendorId, kAdapterProductId, kAdapterSerial, kAdapterInterface))) {
    const std::string adapter_port = port_registry_.ReadString(kPortNameValue);
    findings_.adapter_port = adapter_port;
    for (const std::string& listed : *findings_.vcp_ports) {
      if (listed == adapter_port) {
        found = true;
        SetPortText(adapter_port);
      }
    }
  }
  return found;
}

void PortDiscovery::ChooseByHand(bool list_shown, const std::string& list_text) {
  if (!list_shown) {
    // The first click only opens the list; the ticks end here.
    findings_.manual_list_opened = true;
    findings_.working_text = std::string();
    ports_.ManualPortMode = true;
    return;
  }
  port_.SetOpen(false);
  findings_.working_text = list_text;
  const std::int32_t n = ParsePortNumber(list_text);
  ports_.FixedPort = n;
  ports_.SelectedPort = n;
  Select(n);
  if (n == kNoPort) findings_.port_lost = true;
  request_report_();
  ports_.FirstScanDone = true;
}

void PortDiscovery::Close() { port_.SetOpen(false); }

void PortDiscovery::SetPortText(const std::string& text) {
  ports_.port_text = text;
  findings_.port_text = text;
}

void PortDiscovery::Select(std::int32_t n) {
  // The number goes to the port unchanged: one outside the port table's range
  // names no port, so its opening fails instead of landing on another port.
  port_.SetComNumber(n);
  findings_.selected_port = std::to_string(n);
}

}  // namespace varo
