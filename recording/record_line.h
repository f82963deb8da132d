#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/samples.h"

namespace varo {

// Appends one real-time CSV line, "%s.%03d, %06.2f,%06.2f,%06.2f" and CR LF:
// the time text, the milliseconds, and each axis in G (the value divided by
// counts_per_g) with two decimals, "." whatever the locale, and zeros after the
// sign up to six characters (0.5 is 000.50, -0.24 is -00.24, 1016 is 1016.00).
void AppendRecordLine(std::string& line, std::string_view time_text, std::int32_t milliseconds,
                      const ScaledSample& sample, std::int32_t counts_per_g);

// Whether a line (without its line end) is one that AppendRecordLine writes:
// a time text, "." and three digits, ", " and three values in G with two
// decimals separated by ",".
bool IsRecordLine(std::string_view line);

}  // namespace varo
