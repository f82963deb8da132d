#pragma once

#include <map>
#include <string>

namespace varo {

// Gives serial devices the port numbers the program shows and selects, for the
// whole run. Each family of kernel names has a fixed base, so a number never
// changes while its device stays, however other devices come and go:
//   /dev/ttyS<k>   -> k + 1      (COM1 .. COM32)
//   /dev/ttyUSB<k> -> 33 + k     (COM33 .. COM64)
//   /dev/ttyACM<k> -> 65 + k     (COM65 .. COM96)
//   /dev/rfcomm<k> -> 97 + k     (COM97 .. COM128)
// Any other device (a simulator's pseudo-terminal, say) gets the next number
// from 129 up when first seen and keeps it for the run.
class PortTable {
 public:
  static constexpr int kFirstOtherNumber = 129;
  static constexpr int kMaxNumber = 65535;

  // The number for a device path; 0 when the family number would not fit, or
  // when the path is empty.
  int NumberFor(const std::string& device_path);
  // The device path for a number; empty when no device has it.
  std::string PathFor(int number) const;

 private:
  std::map<std::string, int> others_;
  int next_other_ = kFirstOtherNumber;
};

}  // namespace varo
