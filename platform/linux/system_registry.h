#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/serial_device_scan.h"
#include "platform/port_table.h"
#include "platform/registry_reader.h"
#include "platform/registry_values.h"

namespace varo {

// One look at the system's serial ports (the tty devices of sysfs and the
// ports a simulator announces), kept until Forget(): the registries of one
// port search share it, so a search looks once, however many keys it reads.
class SerialPortLook {
 public:
  SerialPortLook(std::string sysfs_root, std::string announcement_dir)
      : sysfs_root_(std::move(sysfs_root)), announcement_dir_(std::move(announcement_dir)) {}

  // The ports as the system shows them, looked at once since the last Forget().
  const std::vector<SerialDevice>& Devices();
  void Forget() { devices_.reset(); }

 private:
  std::string sysfs_root_;
  std::string announcement_dir_;
  std::optional<std::vector<SerialDevice>> devices_;
};

// The device registry's serial-port keys, made up from what the system shows:
// the tty devices of sysfs and the ports a simulator announces. The first
// opening after a Refresh() looks at the system; the openings after it share
// that look, so the keys follow devices as they come and go from one refresh
// to the next.
//
// - "HARDWARE\DEVICEMAP\SERIALCOMM": one value per port, data "COM<n>" with n
//   from the port table, in the order of the numbers. FTDI ports are named
//   "\Device\VCP<i>", RFCOMM ports "\Device\BtModem<i>", modem-class ports
//   "\Device\USBSER<iii>", all others "\Device\Serial<i>" (i counts per kind).
// - each FTDI port's "...\FTDIBUS\VID_<v>+PID_<p>+<serial><letter>\0000\Device
//   Parameters" with "PortName": once a device was seen the key stays for the
//   run, naming the port the device had last, as the driver's key outlives an
//   unplug.
// - each RFCOMM port's "...\BTMUSB\BTMCOM\<instance>\Device Parameters" with
//   "PortName" and "BDAddress" (the six address bytes, least significant
//   first), instances numbered from 1 in the order of the port numbers.
class SystemRegistry : public RegistryReader {
 public:
  // Reads sysfs under sysfs_root and announcements from announcement_dir;
  // numbers ports through table, which the serial port shares.
  SystemRegistry(std::string sysfs_root, std::string announcement_dir, PortTable& table);
  // Reads the system through look, which other registries may share: a
  // refresh of any of them makes all look again.
  SystemRegistry(SerialPortLook& look, PortTable& table) : look_(look), table_(table) {}

  void Refresh() override {
    keys_.reset();
    look_.Forget();
  }
  void SetRootKey(RootKey root) override { root_ = root; }
  bool OpenKeyReadOnly(const std::string& path) override;
  int ReadBinaryData(const std::string& name, std::uint8_t* buffer, int size) override;
  std::string ReadString(const std::string& name) override;
  std::vector<std::string> GetValueNames() override;
  void CloseKey() override { open_.reset(); }

 private:
  // Every key as the system stands now.
  std::map<std::string, RegistryValues> Keys();

  std::unique_ptr<SerialPortLook> own_look_;  // when none is shared
  SerialPortLook& look_;
  PortTable& table_;
  RootKey root_ = RootKey::kCurrentUser;
  // The system as the first opening since the last refresh saw it.
  std::optional<std::map<std::string, RegistryValues>> keys_;
  std::optional<RegistryValues> open_;
  // FTDI device keys seen during the run, with their last port name.
  std::map<std::string, std::string> seen_ftdi_keys_;
};

}  // namespace varo
