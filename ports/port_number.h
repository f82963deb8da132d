#pragma once

#include <cstdint>
#include <string>

namespace varo {

// The decimal number at the start of a text: leading white space skipped, an
// optional sign, then digits up to the first non-digit. A text without digits
// there gives 0; a number beyond the 32-bit range gives the nearest limit.
std::int32_t LeadingNumber(const std::string& text);

// The port number of a port text such as "COM12" or "COM5  4455": the leading
// number from its fourth character on. A text shorter than four characters
// gives 0.
std::int32_t ParsePortNumber(const std::string& text);

}  // namespace varo
