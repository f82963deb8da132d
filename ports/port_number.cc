#include "ports/port_number.h"

#include <cctype>
#include <cstddef>
#include <limits>

namespace varo {

namespace {
// "COM" comes before the number.
constexpr std::size_t kPortNumberStart = 3;
}  // namespace

std::int32_t LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Gathered as a negative number so that the lowest limit fits too.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 - (text[i] - '0');
    if (value < kLowest) value = kLowest;  // stays at the limit, never overflows
  }
  if (!negative) value = -value > kHighest ? kHighest : -value;
  return static_cast<std::int32_t>(value);
}

std::int32_t ParsePortNumber(const std::string& text) {
  if (text.size() <= kPortNumberStart) return 0;
  return LeadingNumber(text.substr(kPortNumberStart));
}

}  // namespace varo
