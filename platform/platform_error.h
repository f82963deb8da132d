#pragma once

#include <stdexcept>
#include <string>

namespace varo {

// A failure of the outside world (a port that will not open, a file that cannot
// be created, a registry value of the wrong type). The message is what the user
// reads in the error box.
class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

// Work left off because the user asked it to stop (a signal): nothing half
// made is kept. The message says what was not done.
class Interrupted : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

}  // namespace varo
