#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/port_selection.h"
#include "platform/registry_keys.h"
#include "platform/registry_reader.h"
#include "platform/serial_port.h"

namespace varo {

// What the port search saw since it was last asked: the lists and texts the
// diagnostic area shows. A list or text left unset was not touched and keeps
// what it showed.
struct PortFindings {
  // The value names of the serial-port map, in the registry's order.
  std::optional<std::vector<std::string>> map_names;
  // The ports of the map's "VCP" entries.
  std::optional<std::vector<std::string>> vcp_ports;
  // The ports of the map's "Bt" entries.
  std::optional<std::vector<std::string>> bluetooth_ports;
  // The manual port list: the Bluetooth ports, each with its device's address
  // when the device is known. The list's text is emptied with it.
  std::optional<std::vector<std::string>> manual_choices;
  // Bluetooth devices read since last asked (an address text, then its port
  // name), to follow those read before: they are read once per run.
  std::vector<std::string> new_devices;
  // The port name in the instrument adapter's key.
  std::optional<std::string> adapter_port;
  // The selection's port text (PortSelection::port_text).
  std::optional<std::string> port_text;
  // SelectedPort in decimal; empty when a tick finds no port.
  std::optional<std::string> selected_port;
  // The port text last built: a Bluetooth port with its address, or the
  // manual choice.
  std::optional<std::string> working_text;
  // The map lists a Bluetooth port: the logo that opens the manual list shows.
  bool bluetooth_seen = false;
  // The first choice by hand opened the manual list.
  bool manual_list_opened = false;
  // No instrument port is known: the plug-out picture shows, not the plug-in.
  bool port_lost = false;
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
// hand, and asks a newly found port for the instrument's report. It holds the
// Bluetooth devices it read; what else it saw it hands back as findings.
class PortDiscovery {
 public:
  // request_report asks the selected port for the report; the findings up to
  // then can be taken in it.
  PortDiscovery(PortSelection& ports, SerialPort& port, RegistryReader& port_registry,
                RegistryReader& bluetooth_registry, std::function<void()> request_report);

  // One discovery tick, with the fixed port as the user gave it ("0":
  // automatic); does nothing once the port is chosen by hand.
  void Tick(const std::string& fixed_port_text);
  // While the manual list is not shown, opens it and ends the ticks; once it
  // is, connects to the port its text names and keeps it as the fixed port.
  void ChooseByHand(bool list_shown, const std::string& list_text);
  // Closes the serial port; the selection stays.
  void Close();

  // What the search saw since last asked; a step that raised has left what
  // it saw before the failure.
  PortFindings TakeFindings();

 private:
  void ReadBluetoothKeys();
  // The port name, with the address of each known device on that port.
  std::string WithAddress(std::string port_name) const;
  // Whether the adapter's own key names a port listed under a "VCP" entry.
  bool FindAdapter(const std::vector<std::string>& vcp_names);
  void SetPortText(const std::string& text);
  // Moves the serial port to n; the findings give n as the selected port.
  void Select(std::int32_t n);

  PortSelection& ports_;
  SerialPort& port_;
  RegistryReader& port_registry_;
  RegistryReader& bluetooth_registry_;
  std::function<void()> request_report_;
  // The Bluetooth devices: an address text, then its port name.
  std::vector<std::string> devices_;
  PortFindings findings_;
};

}  // namespace varo
