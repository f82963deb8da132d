#pragma once

#include <string>

#include "window/tform1.h"

namespace varo {

using Handler = void (TForm1::*)();

// The handler a control event is bound to, by the name the control table
// gives; nullptr for an unknown name.
Handler FindHandler(const std::string& name);

}  // namespace varo
