#pragma once

#include <optional>
#include <string>

namespace varo {

// A serial port fixed on the command line, as the diagnostic area's fixed-port
// box fixes one: a device path, or a port number.
struct PortChoice {
  std::string device_path;  // empty when a number was given
  int number = 0;           // COMn's n when no path was given
};

// "COMn" (any case, n from 1 to the port table's highest number) or an
// absolute device path; nothing for any other text.
std::optional<PortChoice> ReadPortChoice(const std::string& text);

// What --port says about itself, the same in both programs.
inline constexpr char kPortChoiceMistake[] =
    "--port wants a device path such as /dev/ttyUSB0 or a port name such as COM33, not '";

}  // namespace varo
