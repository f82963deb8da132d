#pragma once

#include <cstddef>
#include <cstdint>

namespace varo::sim {

// 38400 bit/s with a start and a stop bit around each byte.
constexpr double kLineBytesPerSecond = 38400.0 / 10.0;

// Lets bytes go no faster than the line carries them. Time that passes while
// nothing is sent builds up a credit of at most `burst` bytes.
class LinePacer {
 public:
  // A rate of 0 lets everything go at once.
  explicit LinePacer(double bytes_per_second) : rate_(bytes_per_second) {}

  // Bytes that may go now; `burst` caps the credit and should hold the next
  // piece that must go whole.
  std::size_t Available(std::int64_t now_ms, std::size_t burst);
  void Spend(std::size_t bytes);
  // Milliseconds until `bytes` may go (0 when they may go now).
  std::int64_t WaitFor(std::size_t bytes) const;

 private:
  double rate_;
  double credit_ = 0.0;
  std::int64_t last_ms_ = -1;
};

// Lets whole pieces go on the line's byte budget, for a writer that looks
// every few milliseconds: time spent waiting for a look, or for the reader to
// take the last piece, still counts, so a long run carries the line's rate.
// Time with nothing ready to go builds a credit of at most kIdleCreditBytes.
class PiecePacer {
 public:
  static constexpr std::size_t kIdleCreditBytes = 64;

  // A rate of 0 lets every piece go at once.
  explicit PiecePacer(double bytes_per_second) : rate_(bytes_per_second) {}

  // Whether a piece of `bytes` may go at `now_ms`; when it may, it counts as sent.
  bool Admit(std::int64_t now_ms, std::size_t bytes);
  // Nothing is ready to go at `now_ms`.
  void Idle(std::int64_t now_ms);

 private:
  void Accrue(std::int64_t now_ms);

  double rate_;
  double credit_ = 0.0;
  std::int64_t last_ms_ = -1;
};

}  // namespace varo::sim
