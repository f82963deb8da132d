#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varo {

// The value with a fixed number of decimals and "." as decimal point whatever
// the locale, right-aligned to at least width characters (printf's "%W.Pf").
std::string FormatFixed(double value, int width, int precision);

// A count with its thousands separated by ",": "288,000".
std::string ThousandsText(std::int64_t value);

// A decimal integer text, optionally signed and surrounded by blanks. Raises
// PlatformError naming the text when it is not a 32-bit integer.
std::int32_t StrToInt(const std::string& text);

// Whether text is upper, an upper-case ASCII text, in any case ("pm" is "PM").
bool EqualsIgnoringCase(std::string_view text, std::string_view upper);

}  // namespace varo
