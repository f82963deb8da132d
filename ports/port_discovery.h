#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/port_selection.h"
#include "platform/registry_keys.h"
#include "platform/registry_reader.h"
#include "platform/serial_port.h"

namespace varo {

// The window's controls the port search works in. The lists and edits of the
// diagnostic area hold what the search saw, so an expanded window shows it.
struct DiscoveryControls {
  ListBox& ListBox1;    // value names of the serial-port map
  ListBox& ListBox2;    // ports of the map's "VCP" entries
  ListBox& ListBox3;    // ports of the map's "Bt" entries
  ListBox& ListBox4;    // Bluetooth devices: address text, then port name
  Edit& Edit1;          // port name in the instrument adapter's key
  Edit& Edit2;          // that port, once the map lists it
  Edit& Edit3;          // SelectedPort in decimal
  Edit& Edit6;          // the fixed port number; "0": automatic
  Edit& Edit7;          // the port text being built
  ComboBox& ComboBox5;  // the manual port list
  Image& Image2;        // plug out
  Image& Image3;        // plug in
  Image& Image4;        // the Bluetooth logo that opens the manual list
};

// The instrument's own USB serial adapter, as its driver names it.
inline constexpr char kAdapterVendorId[] = "0FE3";
inline constexpr char kAdapterProductId[] = "6002";
inline constexpr char kAdapterSerial[] = "00000001";
inline constexpr char kAdapterInterface[] = "A";

// Bluetooth device keys 1 to 9 are looked at.
inline constexpr int kBluetoothKeyCount = 9;

// The text of a Bluetooth address for the port list: its second byte, then its
// first, each as upper-case hexadecimal padded with a space to two characters.
std::string AddressText(const std::array<std::uint8_t, kBdAddressSize>& address);

// Finds the instrument's port every discovery tick, lets the user fix a port by
// hand, and asks a newly found port for the instrument's report.
class PortDiscovery {
 public:
  PortDiscovery(PortSelection& ports, const DiscoveryControls& controls, SerialPort& port,
                RegistryReader& port_registry, RegistryReader& bluetooth_registry,
                std::function<void()> request_report);

  // One discovery tick; does nothing once the port is chosen by hand.
  void Tick();
  // The first call opens the manual list and ends the ticks; every later call
  // connects to the port in the list's text and keeps it as the fixed port.
  void ChooseByHand();
  // Closes the serial port; the selection stays.
  void Close();

 private:
  void ReadBluetoothKeys();
  // Adds the address of the device whose port Edit7 names to Edit7's text.
  void AppendAddress();
  // Whether the adapter's own key names a port listed under a "VCP" entry.
  bool FindAdapter(const std::vector<std::string>& vcp_names);
  // Moves the serial port to n and shows n.
  void Select(std::int32_t n);
  void ShowPlugOut();

  PortSelection& ports_;
  DiscoveryControls controls_;
  SerialPort& port_;
  RegistryReader& port_registry_;
  RegistryReader& bluetooth_registry_;
  std::function<void()> request_report_;
};

}  // namespace varo
