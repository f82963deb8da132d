// ParsePortNumber over any port text: the number is what the C library's
// strtoll reads from the fourth character on, held to the 32-bit range.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "fuzz/fuzz_input.h"
#include "ports/port_number.h"

namespace {

std::int32_t ModelNumber(const std::string& text) {
  if (text.size() <= 3) return 0;
  // strtoll stops at a zero byte, and so does the run of digits.
  const std::string rest = text.substr(3);
  const long long value = std::strtoll(rest.c_str(), nullptr, 10);
  constexpr long long kLow = std::numeric_limits<std::int32_t>::min();
  constexpr long long kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(varo::ParsePortNumber(text) == ModelNumber(text));
  return 0;
}
