#include "recording/record_line.h"

#include <charconv>

namespace varo {

namespace {

constexpr std::size_t kValueWidth = 6;

void AppendG(std::string& line, std::int32_t value, std::int32_t counts_per_g) {
  char text[64];
  const double g = static_cast<double>(value) / counts_per_g;
  const auto [end, error] = std::to_chars(text, text + sizeof text, g, std::chars_format::fixed, 2);
  if (error != std::errc()) {
    line += '?';
    return;
  }
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  const auto size = static_cast<std::size_t>(end - text);
  // Zeros go between the sign and the digits; "inf" or "nan" gets blanks before it.
  const bool number = text[sign] >= '0' && text[sign] <= '9';
  if (!number && size < kValueWidth) line.append(kValueWidth - size, ' ');
  line.append(text, sign);
  if (number && size < kValueWidth) line.append(kValueWidth - size, '0');
  line.append(text + sign, size - sign);
}

// A value as AppendG writes a number: an optional "-", digits, "." and two
// digits, six characters at least.
bool IsValueInG(std::string_view text) {
  const std::size_t point = text.size() >= 3 ? text.size() - 3 : 0;
  if (text.size() < kValueWidth || text[point] != '.') return false;
  const std::size_t first = text[0] == '-' ? 1 : 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
  }
  return point > first;
}

}  // namespace

bool IsRecordLine(std::string_view line) {
  // Read from the end: the time text is the locale's and may hold anything.
  std::string_view head = line;
  for (int axis = kAxisCount - 1; axis >= 0; --axis) {
    const std::size_t comma = head.rfind(',');
    if (comma == std::string_view::npos) return false;
    std::string_view value = head.substr(comma + 1);
    if (axis == kAxisX) {
      if (value.empty() || value[0] != ' ') return false;
      value.remove_prefix(1);
    }
    if (!IsValueInG(value)) return false;
    head = head.substr(0, comma);
  }
  // The time text, at least one character, then "." and the milliseconds.
  constexpr std::size_t kMilliseconds = 3;
  if (head.size() < kMilliseconds + 2 || head[head.size() - kMilliseconds - 1] != '.') {
    return false;
  }
  for (std::size_t i = head.size() - kMilliseconds; i < head.size(); ++i) {
    if (head[i] < '0' || head[i] > '9') return false;
  }
  return true;
}

void AppendRecordLine(std::string& line, std::string_view time_text, std::int32_t milliseconds,
                      const ScaledSample& sample, std::int32_t counts_per_g) {
  const auto ms = static_cast<std::uint32_t>(milliseconds) % 1000;
  line += time_text;
  line += '.';
  line += static_cast<char>('0' + ms / 100);
  line += static_cast<char>('0' + ms / 10 % 10);
  line += static_cast<char>('0' + ms % 10);
  line += ", ";
  AppendG(line, sample[kAxisX], counts_per_g);
  line += ',';
  AppendG(line, sample[kAxisY], counts_per_g);
  line += ',';
  AppendG(line, sample[kAxisZ], counts_per_g);
  line += "\r\n";
}

}  // namespace varo
