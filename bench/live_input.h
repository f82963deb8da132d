#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "tools/varo-sim/signal_generator.h"

namespace varo::bench {

// n live frames of the simulator's signal (2 ms sampling, 50 counts a G), as
// the instrument sends them: the traces move and the statistics change.
inline std::string SignalFrames(int n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  sim::SignalGenerator signal(1, 50);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(n) * 8);
  for (int i = 0; i < n; ++i) {
    const sim::Sample s = signal.Next(2);
    bytes += 'G';
    for (const std::int8_t value : {s.x, s.y, s.z}) {
      const auto byte = static_cast<std::uint8_t>(value);
      bytes += kDigits[byte >> 4];
      bytes += kDigits[byte & 0xF];
    }
    bytes += kDigits[i & 0xF];
  }
  return bytes;
}

// The signal cut into events of per_event frames, enough of them that the
// sweep wraps and the values vary: a benchmark takes them in turn.
inline std::vector<std::string> SignalEvents(int per_event) {
  const int frames = 1024 * per_event;
  const std::string stream = SignalFrames(frames);
  std::vector<std::string> events;
  for (int at = 0; at < frames; at += per_event) {
    events.push_back(
        stream.substr(static_cast<std::size_t>(at) * 8, static_cast<std::size_t>(per_event) * 8));
  }
  return events;
}

// A digest of a canvas's pixels, to tell whether anything was drawn on it.
inline std::uint64_t CanvasDigest(const Canvas& canvas) {
  std::uint64_t digest = 14695981039346656037ULL;
  const std::uint32_t* bits = canvas.Bits();
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      digest = (digest ^ bits[static_cast<std::size_t>(y) * canvas.Pitch() + x]) * 1099511628211ULL;
    }
  }
  return digest;
}

// The lines of a file.
inline std::int64_t CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

}  // namespace varo::bench
