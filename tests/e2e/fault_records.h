#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "measure/live_frame.h"
#include "platform/samples.h"
#include "recording/record_line.h"
#include "tests/doubles/test_files.h"

namespace varo::testing {

// The lines of a text, each without its LF or CR LF.
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The number of lines of a file; 0 while it does not exist.
inline std::size_t LinesIn(const std::string& path) {
  return std::filesystem::exists(path) ? LinesOf(ReadFile(path)).size() : 0;
}

// A real-time CSV line from its first comma on: the sample's values.
inline std::string ValuesOf(const std::string& recorded) {
  return recorded.substr(recorded.find(','));
}

// The values a recorded line holds for a frame the simulator logged, at the
// simulator's 1 G of 50 counts, whatever the display gain.
inline std::string RecordedValues(const std::string& frame) {
  const auto* d = reinterpret_cast<const std::uint8_t*>(frame.data()) + 1;
  const ScaledSample sample{static_cast<std::int8_t>(DecodeHexPair(d[0], d[1])),
                            static_cast<std::int8_t>(DecodeHexPair(d[2], d[3])),
                            static_cast<std::int8_t>(DecodeHexPair(d[4], d[5]))};
  std::string line;
  AppendRecordLine(line, "", 0, sample, 50);
  line.resize(line.size() - 2);  // CR LF
  return ValuesOf(line);
}

}  // namespace varo::testing
