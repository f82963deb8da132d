#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace varo {

// `varo-log stats`: each file read once and summed up, as text or as one JSON
// array with an object a file. A file that cannot be read is told on err and
// the others are still summed up. Returns the exit status: 0, or 1 when any
// file failed.
int RunStats(const std::vector<std::string>& paths, bool json, std::ostream& out,
             std::ostream& err);

}  // namespace varo
