#pragma once

#include <string>
#include <vector>

#include "platform/port_announcement.h"

namespace varo {

// A serial port of the system, as the device registry describes it.
struct SerialDevice {
  enum class Kind {
    kSerial,     // a UART or a USB serial adapter of another driver
    kFtdi,       // a USB serial port of the FTDI driver
    kAcm,        // a USB modem-class port
    kBluetooth,  // an RFCOMM port bound to a remote device
  };

  Kind kind = Kind::kSerial;
  std::string device_path;  // /dev/ttyUSB0
  std::string driver;
  // The USB device: vendor and product in upper-case hexadecimal, its serial
  // number, and the letter of the interface the port belongs to (A: the first).
  std::string vendor_id;
  std::string product_id;
  std::string serial;
  std::string interface_letter;
  // The remote device of an RFCOMM port, "AA:BB:CC:DD:EE:FF".
  std::string bt_address;
};

// The sysfs folder the running kernel shows its devices in.
inline constexpr char kSysfsRoot[] = "/sys";

// Every serial port under sysfs_root/class/tty, in name order. RFCOMM ports
// count by their name alone: a connected one hangs under the Bluetooth adapter,
// whose USB identity is not the port's. Other entries need a device; phantom
// UARTs (type 0) and consoles without a device are left out.
std::vector<SerialDevice> ScanTtyDevices(const std::string& sysfs_root);

// The port a simulator announced, as if the system had it.
SerialDevice DeviceFromAnnouncement(const PortAnnouncement& announcement);

}  // namespace varo
