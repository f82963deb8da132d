#include "bench/soak/soak_common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace varo::soak {

namespace {

// How far ahead of the last kept frame a line's frame is looked for: lost
// frames come in runs much shorter than this.
constexpr std::size_t kLookAhead = 4096;

}  // namespace

int Number(const std::string& name, const char* text) {
  char* end = nullptr;
  const long value = text != nullptr ? std::strtol(text, &end, 10) : -1;
  if (text == nullptr || *end != '\0' || value < 0 || value > 100000000) {
    throw std::invalid_argument(name + " needs a number");
  }
  return static_cast<int>(value);
}

void Print(const char* name, double value) { std::printf("%s=%.6g\n", name, value); }
void Print(const char* name, std::int64_t value) {
  std::printf("%s=%lld\n", name, static_cast<long long>(value));
}
void Print(const char* name, const std::string& value) {
  std::printf("%s=%s\n", name, value.c_str());
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<Values> LoggedFrames(const std::string& path) {
  const std::string all = ReadAll(path);
  std::vector<Values> frames;
  std::size_t from = 0;
  for (std::size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', from)) {
    const std::string_view line(all.data() + from, end - from);
    from = end + 1;
    Values values{};
    bool read = line.size() == 8 && line[0] == 'G';
    for (std::size_t axis = 0; read && axis < values.size(); ++axis) {
      unsigned byte = 0;
      const char* begin = line.data() + 1 + 2 * axis;
      read = std::from_chars(begin, begin + 2, byte, 16).ptr == begin + 2;
      // Two's complement in a byte.
      values[axis] = byte >= 128 ? static_cast<int>(byte) - 256 : static_cast<int>(byte);
    }
    if (!read) throw std::runtime_error("the simulator logged no frame: " + std::string(line));
    frames.push_back(values);
  }
  return frames;
}

std::optional<Values> LineValues(std::string_view line, int counts_per_g) {
  const std::size_t comma = line.find(", ");
  if (comma == std::string_view::npos || comma == 0) return std::nullopt;
  Values values{};
  std::size_t at = comma + 2;
  for (int& value : values) {
    if (at > line.size()) return std::nullopt;
    const std::size_t end = std::min(line.find(',', at), line.size());
    const std::string text(line.substr(at, end - at));
    char* stop = nullptr;
    const double g = std::strtod(text.c_str(), &stop);
    if (text.empty() || *stop != '\0') return std::nullopt;
    value = static_cast<int>(std::lround(g * counts_per_g));
    at = end + 1;
  }
  return values;
}

RecordingCheck CheckRecording(const std::vector<std::string>& files,
                              const std::vector<Values>& frames, int counts_per_g) {
  RecordingCheck c;
  std::size_t next = 0;
  for (const std::string& file : files) {
    const std::string text = ReadAll(file);
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + from, end - from);
      from = end + 1;
      ++c.lines;
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
        ++c.whole_lines;
      }
      const std::optional<Values> values = LineValues(line, counts_per_g);
      std::size_t at = next;
      while (values && at < frames.size() && at < next + kLookAhead && frames[at] != *values) ++at;
      if (!values || at >= frames.size() || at >= next + kLookAhead) {
        if (c.wrong_lines++ == 0) c.first_wrong_line = c.lines - 1;
        continue;
      }
      c.lost += static_cast<std::int64_t>(at - next);
      ++c.kept;
      next = at + 1;
    }
  }
  c.lost += static_cast<std::int64_t>(frames.size() - next);
  return c;
}

}  // namespace varo::soak
