#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varo {

// A serial port that a running instrument simulator offers. The simulator
// writes one file per port into the announcement folder and removes it when it
// exits; a file left by a simulator that died is stale (its pid or its device is
// gone) and is ignored by readers.
struct PortAnnouncement {
  enum class Kind { kUsb, kBluetooth };

  Kind kind = Kind::kUsb;
  std::string device_path;  // the pseudo-terminal's slave, e.g. /dev/pts/7
  long pid = 0;             // the simulator's process
  // As a USB serial adapter: the device's identity.
  std::string vendor_id = "0FE3";
  std::string product_id = "6002";
  std::string serial = "00000001";
  std::string interface_letter = "A";
  std::string driver = "ftdi_sio";
  // As a Bluetooth serial port: the remote address, "AA:BB:CC:DD:EE:FF".
  std::string bt_address;

  std::string Serialise() const;
  // nullopt when the text is not an announcement.
  static std::optional<PortAnnouncement> Parse(const std::string& text);
};

// The folder announcements live in: $XDG_RUNTIME_DIR/varo-sim, or
// /tmp/varo-sim-<uid> where no runtime folder is set.
std::string AnnouncementDirectory();
// The same folder for the given runtime folder; empty: none is set.
std::string AnnouncementDirectory(const std::string& runtime_dir);

// True while the announcing process lives and its device exists.
bool IsLive(const PortAnnouncement& announcement);

// Every live announcement in the folder, ordered by file name.
std::vector<PortAnnouncement> ReadAnnouncements(const std::string& directory);

// Writes the announcement as directory/<name>.port atomically and returns the
// file's path. Raises PlatformError when it cannot be written.
std::string WriteAnnouncement(const std::string& directory, const std::string& name,
                              const PortAnnouncement& announcement);

}  // namespace varo
