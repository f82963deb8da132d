#pragma once

#include <string>

namespace varo {

// The device registry's keys and values that describe serial ports, as the
// serial drivers write them. All lie under the machine's root.

// The system's serial-port map: value name = device name, data = "COM<n>".
inline constexpr char kSerialCommKey[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The value names of a device key.
inline constexpr char kPortNameValue[] = "PortName";
inline constexpr char kBdAddressValue[] = "BDAddress";

// A Bluetooth serial device's key has its address in six bytes.
inline constexpr int kBdAddressSize = 6;

// The parameters key of a USB serial device driven by the FTDI driver, e.g.
// "...\FTDIBUS\VID_0FE3+PID_6002+00000001A\0000\Device Parameters": vendor and
// product in upper-case hexadecimal, the device's serial number followed by
// the interface letter (A for the first interface).
std::string FtdiDeviceKey(const std::string& vendor_id, const std::string& product_id,
                          const std::string& serial, const std::string& interface_letter);

// The parameters key of the Bluetooth serial device with this instance number
// (1 for "...\BTMUSB\BTMCOM\00000001\Device Parameters").
std::string BluetoothDeviceKey(int instance);

// The port name of a port number: "COM<n>".
std::string ComPortName(int number);

}  // namespace varo
