#pragma once

#include <optional>
#include <string>

namespace varo {

// Asks the user, in a dialog over the active window, to pick one of the serial
// ports the system lists: the window's chooser for port number 0.
std::optional<std::string> ChooseSystemPort();

}  // namespace varo
