#include "platform/linux/serial_device_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>

namespace varo {

namespace {

constexpr char kFtdiDriver[] = "ftdi_sio";
constexpr char kAcmDriver[] = "cdc_acm";
constexpr char kRfcommPrefix[] = "rfcomm";
constexpr char kAcmPrefix[] = "ttyACM";
// Sysfs attributes are one short line; nothing longer is read.
constexpr size_t kMaxAttribute = 4096;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsRfcommName(const std::string& name) {
  if (!StartsWith(name, kRfcommPrefix) || name.size() == sizeof kRfcommPrefix - 1) return false;
  return std::all_of(name.begin() + (sizeof kRfcommPrefix - 1), name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The attribute's text without surrounding white space; nullopt when it
// cannot be read.
std::optional<std::string> ReadAttribute(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(kMaxAttribute, '\0');
  size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n = ::read(fd, &text[filled], text.size() - filled);
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(filled);
  const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)); };
  while (!text.empty() && is_space(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), is_space);
  return std::string(first, text.end());
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The path with every link resolved; empty when it does not lead anywhere.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::vector<std::string> SortedEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// From the port's device up to sysfs' root: the first folder with an interface
// number is the interface, the first with vendor and product the USB device.
void ReadUsbIdentity(const std::string& device, const std::string& root, SerialDevice& out) {
  bool have_interface = false;
  for (std::string dir = device; StartsWith(dir, root + "/"); dir = dir.substr(0, dir.rfind('/'))) {
    if (!have_interface) {
      if (auto number = ReadAttribute(dir + "/bInterfaceNumber")) {
        have_interface = true;
        char* end = nullptr;
        const long n = std::strtol(number->c_str(), &end, 16);
        if (end != number->c_str() && *end == '\0' && n >= 0 && n < 26) {
          out.interface_letter = std::string(1, static_cast<char>('A' + n));
        }
      }
    }
    auto vendor = ReadAttribute(dir + "/idVendor");
    auto product = ReadAttribute(dir + "/idProduct");
    if (vendor && product) {
      out.vendor_id = Upper(*vendor);
      out.product_id = Upper(*product);
      out.serial = ReadAttribute(dir + "/serial").value_or(std::string());
      return;
    }
  }
}

}  // namespace

std::vector<SerialDevice> ScanTtyDevices(const std::string& sysfs_root) {
  std::vector<SerialDevice> devices;
  const std::string root = Canonical(sysfs_root);
  if (root.empty()) return devices;
  const std::string tty_class = root + "/class/tty/";
  for (const std::string& name : SortedEntries(tty_class)) {
    const std::string entry = tty_class + name;
    SerialDevice device;
    device.device_path = "/dev/" + name;
    if (IsRfcommName(name)) {
      device.kind = SerialDevice::Kind::kBluetooth;
      device.bt_address = ReadAttribute(entry + "/address").value_or(std::string());
      devices.push_back(device);
      continue;
    }
    // Most entries are virtual terminals without a device, and serial ports of
    // type 0 have no hardware behind them: both are passed over before the
    // device's path is resolved, which takes a system call per folder of it.
    if (!Exists(entry + "/device")) continue;
    if (ReadAttribute(entry + "/type") == std::optional<std::string>("0")) continue;
    const std::string parent = Canonical(entry + "/device");
    if (parent.empty()) continue;
    if (Exists(parent + "/driver")) device.driver = BaseName(Canonical(parent + "/driver"));
    ReadUsbIdentity(parent, root, device);
    if (device.driver == kFtdiDriver) {
      device.kind = SerialDevice::Kind::kFtdi;
    } else if (device.driver == kAcmDriver || StartsWith(name, kAcmPrefix)) {
      device.kind = SerialDevice::Kind::kAcm;
    }
    devices.push_back(device);
  }
  return devices;
}

SerialDevice DeviceFromAnnouncement(const PortAnnouncement& announcement) {
  SerialDevice device;
  device.device_path = announcement.device_path;
  if (announcement.kind == PortAnnouncement::Kind::kBluetooth) {
    device.kind = SerialDevice::Kind::kBluetooth;
    device.bt_address = announcement.bt_address;
    return device;
  }
  device.driver = announcement.driver;
  device.vendor_id = Upper(announcement.vendor_id);
  device.product_id = Upper(announcement.product_id);
  device.serial = announcement.serial;
  device.interface_letter = announcement.interface_letter;
  if (device.driver == kFtdiDriver) {
    device.kind = SerialDevice::Kind::kFtdi;
  } else if (device.driver == kAcmDriver) {
    device.kind = SerialDevice::Kind::kAcm;
  }
  return device;
}

}  // namespace varo
