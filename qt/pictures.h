#pragma once

#include <QImage>

namespace varo {

// A picture compiled into the program by its name ("plug_out", "plug_in",
// "bluetooth", "icon"); a null image for any other name.
QImage LoadPicture(const char* name);

}  // namespace varo
