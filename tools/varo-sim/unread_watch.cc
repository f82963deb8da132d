#include "tools/varo-sim/unread_watch.h"

namespace varo::sim {

bool UnreadWatch::Stale(std::size_t unread, std::size_t written, std::int64_t now_ms) {
  // The wait starts afresh when bytes begin to wait and whenever the program
  // takes some of them.
  const bool began_waiting = last_unread_ == 0;
  const bool read_some = unread < last_unread_ + written;
  if (unread == 0 || began_waiting || read_some) waiting_since_ms_ = now_ms;
  last_unread_ = unread;
  return unread > 0 && now_ms - waiting_since_ms_ > kUnreadLifetimeMs;
}

void UnreadWatch::Discarded(std::int64_t now_ms) {
  last_unread_ = 0;
  waiting_since_ms_ = now_ms;
}

}  // namespace varo::sim
