#pragma once

#include <cstdint>
#include <string>

namespace varo {

// The first line of a downloaded log: the 1 G scale its counts were taken
// with, "@1G=050" for 50 counts per G.
constexpr char kLogScaleTag[] = "@1G=";
std::string LogScaleLine(std::int32_t counts_per_g);

}  // namespace varo
