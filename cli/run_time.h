#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace varo {

// The longest run time record takes: a year. A run meant to go on longer is
// given no run time and ends when it is stopped.
constexpr std::chrono::milliseconds kLongestRunTime = std::chrono::hours{365 * 24};
// "8760h (365 days)", as a refusal names it.
std::string LongestRunTimeText();

// The longest a timer is armed for at once: Qt takes its interval as an int of
// milliseconds, some 24.8 days.
constexpr std::chrono::milliseconds kLongestTimerWait{std::numeric_limits<int>::max()};

// A run time such as "30s", "10min", "2h" or "500ms"; nothing when unreadable
// or not above zero. One beyond kLongestRunTime, however many digits it has,
// reads as a time beyond it, never as a shorter one.
std::optional<std::chrono::milliseconds> DurationOf(const std::string& text);

// The steady clock's now, passed in: the program's is std::chrono::steady_clock,
// a test's one it moves itself.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// The end of a run time on the steady clock, counted from when it is made. The
// timer that waits for it is armed for NextWait() at a time and asks Over()
// when it fires, so that neither a run time beyond what a timer takes nor a
// timer firing early ends the run before its time.
class RunDeadline {
 public:
  RunDeadline(SteadyNow now, std::chrono::milliseconds run_for);

  bool Over() const { return now_() >= end_; }
  // The time left, rounded up to a whole millisecond and at most
  // kLongestTimerWait; above zero until the end.
  std::chrono::milliseconds NextWait() const;

 private:
  SteadyNow now_;
  std::chrono::steady_clock::time_point end_;
};

}  // namespace varo
