#include "platform/linux/system_registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "platform/linux/serial_device_scan.h"
#include "platform/port_announcement.h"
#include "platform/registry_keys.h"

namespace varo {

namespace {

// "AA:BB:CC:DD:EE:FF" as the six bytes least significant first; nullopt when
// the text is not such an address.
std::optional<std::vector<std::uint8_t>> AddressBytes(const std::string& text) {
  constexpr size_t kTextLength = 3 * kBdAddressSize - 1;
  if (text.size() != kTextLength) return std::nullopt;
  std::vector<std::uint8_t> bytes(kBdAddressSize);
  for (int i = 0; i < kBdAddressSize; ++i) {
    const size_t at = 3 * static_cast<size_t>(i);
    if (i > 0 && text[at - 1] != ':') return std::nullopt;
    const char hex[3] = {text[at], text[at + 1], '\0'};
    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[1]))) {
      return std::nullopt;
    }
    bytes[static_cast<size_t>(kBdAddressSize - 1 - i)] =
        static_cast<std::uint8_t>(std::strtoul(hex, nullptr, 16));
  }
  return bytes;
}

// The serial-port map's name of the index-th port of a kind.
std::string MapEntryName(SerialDevice::Kind kind, int index) {
  char name[32];
  switch (kind) {
    case SerialDevice::Kind::kFtdi:
      std::snprintf(name, sizeof name, "\\Device\\VCP%d", index);
      break;
    case SerialDevice::Kind::kBluetooth:
      std::snprintf(name, sizeof name, "\\Device\\BtModem%d", index);
      break;
    case SerialDevice::Kind::kAcm:
      std::snprintf(name, sizeof name, "\\Device\\USBSER%03d", index);
      break;
    case SerialDevice::Kind::kSerial:
      std::snprintf(name, sizeof name, "\\Device\\Serial%d", index);
      break;
  }
  return name;
}

}  // namespace

const std::vector<SerialDevice>& SerialPortLook::Devices() {
  if (!devices_) {
    devices_ = ScanTtyDevices(sysfs_root_);
    for (const PortAnnouncement& a : ReadAnnouncements(announcement_dir_)) {
      devices_->push_back(DeviceFromAnnouncement(a));
    }
  }
  return *devices_;
}

SystemRegistry::SystemRegistry(std::string sysfs_root, std::string announcement_dir,
                               PortTable& table)
    : own_look_(
          std::make_unique<SerialPortLook>(std::move(sysfs_root), std::move(announcement_dir))),
      look_(*own_look_),
      table_(table) {}

std::map<std::string, RegistryValues> SystemRegistry::Keys() {
  std::vector<std::pair<int, SerialDevice>> numbered;
  std::set<std::string> paths;
  for (const SerialDevice& device : look_.Devices()) {
    if (!paths.insert(device.device_path).second) continue;  // announced twice
    const int number = table_.NumberFor(device.device_path);
    if (number > 0) numbered.emplace_back(number, device);
  }
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  std::map<std::string, RegistryValues> keys;
  RegistryValues& map = keys[kSerialCommKey];
  std::map<SerialDevice::Kind, int> per_kind;
  int bluetooth_instance = 0;
  for (const auto& [number, device] : numbered) {
    const std::string port_name = ComPortName(number);
    map.SetString(MapEntryName(device.kind, per_kind[device.kind]++), port_name);
    if (device.kind == SerialDevice::Kind::kFtdi && !device.vendor_id.empty() &&
        !device.product_id.empty()) {
      seen_ftdi_keys_[FtdiDeviceKey(device.vendor_id, device.product_id, device.serial,
                                    device.interface_letter)] = port_name;
    } else if (device.kind == SerialDevice::Kind::kBluetooth) {
      RegistryValues& key = keys[BluetoothDeviceKey(++bluetooth_instance)];
      if (auto bytes = AddressBytes(device.bt_address)) key.SetBinary(kBdAddressValue, *bytes);
      key.SetString(kPortNameValue, port_name);
    }
  }
  for (const auto& [path, port_name] : seen_ftdi_keys_) {
    keys[path].SetString(kPortNameValue, port_name);
  }
  return keys;
}

bool SystemRegistry::OpenKeyReadOnly(const std::string& path) {
  open_.reset();
  if (root_ != RootKey::kLocalMachine) return false;
  if (!keys_) keys_ = Keys();
  auto it = keys_->find(path);
  if (it == keys_->end()) return false;
  open_ = it->second;
  return true;
}

int SystemRegistry::ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) {
  return open_ ? open_->ReadBinaryData(name, buffer, size) : 0;
}

std::string SystemRegistry::ReadString(const std::string& name) {
  return open_ ? open_->ReadString(name) : std::string();
}

std::vector<std::string> SystemRegistry::GetValueNames() {
  return open_ ? open_->Names() : std::vector<std::string>();
}

}  // namespace varo
