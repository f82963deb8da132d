#pragma once

#include <cstddef>
#include <cstdint>

namespace varo::sim {

// Output the program has not touched for this long has no reader: it is thrown
// away, as a real line loses what nobody listens to.
constexpr std::int64_t kUnreadLifetimeMs = 500;

// Notices when the program stops reading what it was sent.
class UnreadWatch {
 public:
  // `unread`: bytes now waiting for the program; `written`: bytes written since
  // the last look. True when bytes have waited with no read for too long.
  bool Stale(std::size_t unread, std::size_t written, std::int64_t now_ms);
  // The unread bytes were thrown away.
  void Discarded(std::int64_t now_ms);

 private:
  std::size_t last_unread_ = 0;
  std::int64_t waiting_since_ms_ = 0;
};

}  // namespace varo::sim
