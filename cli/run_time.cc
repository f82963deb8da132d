#include "cli/run_time.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ratio>
#include <utility>

namespace varo {

using std::chrono::milliseconds;

std::optional<milliseconds> DurationOf(const std::string& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0) return std::nullopt;
  const std::string unit = text.substr(digits);
  std::int64_t unit_ms = 0;
  if (unit == "ms") {
    unit_ms = 1;
  } else if (unit == "s" || unit.empty()) {
    unit_ms = milliseconds(std::chrono::seconds{1}).count();
  } else if (unit == "min") {
    unit_ms = milliseconds(std::chrono::minutes{1}).count();
  } else if (unit == "h") {
    unit_ms = milliseconds(std::chrono::hours{1}).count();
  } else {
    return std::nullopt;
  }
  // Counting stops one unit past the longest run time, before any product
  // could leave 64 bits.
  const std::int64_t beyond = kLongestRunTime.count() / unit_ms + 1;
  std::int64_t count = 0;
  for (std::size_t i = 0; i < digits && count < beyond; ++i) {
    count = std::min(count * 10 + (text[i] - '0'), beyond);
  }
  if (count == 0) return std::nullopt;
  return milliseconds(count * unit_ms);
}

std::string LongestRunTimeText() {
  using Days = std::chrono::duration<std::int64_t, std::ratio<86400>>;
  return std::to_string(std::chrono::duration_cast<std::chrono::hours>(kLongestRunTime).count()) +
         "h (" + std::to_string(std::chrono::duration_cast<Days>(kLongestRunTime).count()) +
         " days)";
}

RunDeadline::RunDeadline(SteadyNow now, milliseconds run_for)
    : now_(std::move(now)), end_(now_() + run_for) {}

milliseconds RunDeadline::NextWait() const {
  const auto left = std::chrono::ceil<milliseconds>(end_ - now_());
  return std::clamp(left, milliseconds{1}, kLongestTimerWait);
}

}  // namespace varo
