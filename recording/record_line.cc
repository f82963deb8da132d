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

}  // namespace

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
