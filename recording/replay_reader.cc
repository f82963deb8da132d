#include "recording/replay_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "recording/log_format.h"

namespace varo {

const char kReplayFilter[] = "text|*.csv";
const char kReplayDefaultExt[] = "csv";

namespace {

constexpr std::string_view kScaleTag = kLogScaleTag;
constexpr auto kMost = std::numeric_limits<std::int32_t>::max();
constexpr auto kLeast = std::numeric_limits<std::int32_t>::min();

// Blanks and an optional "+" before a number, as the C library's readers allow.
const char* NumberStart(const char* at, const char* end) {
  while (at != end && (*at == ' ' || (*at >= '\t' && *at <= '\r'))) ++at;
  if (at != end && *at == '+' && at + 1 != end && *(at + 1) != '-') ++at;
  return at;
}

std::int32_t Clamped(std::int64_t value) {
  return value > kMost ? kMost : value < kLeast ? kLeast : static_cast<std::int32_t>(value);
}

}  // namespace

ReplayReader::ReplayReader(std::string_view first_line, std::int32_t counts_per_g)
    : counts_per_g_(counts_per_g) {
  if (first_line.substr(0, kScaleTag.size()) != kScaleTag) return;
  in_counts_ = true;
  const char* end = first_line.data() + first_line.size();
  std::int64_t scale = 0;
  const char* start = NumberStart(first_line.data() + kScaleTag.size(), end);
  // A 1 G that is no number or not above 0 leaves the counts as they stand.
  if (std::from_chars(start, end, scale).ec == std::errc() && scale > 0 && scale <= kMost) {
    file_counts_per_g_ = static_cast<std::int32_t>(scale);
  }
}

ScaledSample ReplayReader::Next(std::string_view line) {
  const char* const end = line.data() + line.size();
  std::size_t comma = line.find(',');
  for (int axis = 0; axis < kAxisCount && comma != std::string_view::npos; ++axis) {
    const std::size_t next = line.find(',', comma + 1);
    const char* field_end = next == std::string_view::npos ? end : line.data() + next;
    Read(line.data() + comma + 1, field_end, last_[static_cast<std::size_t>(axis)]);
    comma = next;
  }
  return last_;
}

bool ReplayReader::Read(const char* begin, const char* end, std::int32_t& value) const {
  const char* start = NumberStart(begin, end);
  if (in_counts_) {
    std::int64_t counts = 0;
    if (std::from_chars(start, end, counts).ec != std::errc()) return false;
    if (file_counts_per_g_ == 0) {
      value = Clamped(counts);
    } else {
      value =
          Clamped(static_cast<std::int64_t>(Clamped(counts)) * counts_per_g_ / file_counts_per_g_);
    }
    return true;
  }
  // Single precision as the values were always read, the product in double
  // (0.58 G at 50 counts is 28, -0.24 G is -11).
  float g = 0.0F;
  if (std::from_chars(start, end, g).ec != std::errc() || !std::isfinite(g)) return false;
  const double counts = std::trunc(static_cast<double>(g) * counts_per_g_);
  value = counts >= static_cast<double>(kMost)    ? kMost
          : counts <= static_cast<double>(kLeast) ? kLeast
                                                  : static_cast<std::int32_t>(counts);
  return true;
}

}  // namespace varo
