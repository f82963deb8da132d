#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varo::sim::testing {

// The program's end of the simulator's terminal, opened raw as a serial port
// would be. Every read waits with a deadline.
class RawTerminal {
 public:
  // Raises std::runtime_error when the device cannot be opened.
  explicit RawTerminal(const std::string& path);
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  void Write(std::string_view bytes);
  // Reads until `done` holds for what has arrived, the deadline passes or the
  // device goes away; returns what arrived.
  std::string ReadUntil(const std::function<bool(const std::string&)>& done,
                        std::chrono::milliseconds timeout);
  // Each read's bytes on their own, until `total` bytes or the deadline.
  std::vector<std::string> ReadPieces(std::size_t total, std::chrono::milliseconds timeout);
  // True once a read found the device gone.
  bool closed() const { return closed_; }

 private:
  // One read's bytes, or empty when nothing came before the deadline.
  std::string ReadSome(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool closed_ = false;
};

}  // namespace varo::sim::testing
