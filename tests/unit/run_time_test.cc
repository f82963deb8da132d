// record's run time: read from its text, and its end kept on a steady clock
// that the test moves itself.
#include "cli/run_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace varo {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds k2To31Ms{std::int64_t{1} << 31};
constexpr milliseconds k2To32Ms{std::int64_t{1} << 32};

TEST(RunTimeTest, DurationOfReadsEachUnitUpToTheLongestAndNeverWrapsBeyondIt) {
  const struct {
    const char* text;
    std::optional<milliseconds> read;  // none: unreadable
    bool beyond_longest;
  } cases[] = {
      {"500ms", milliseconds{500}, false},
      {"30s", milliseconds{30000}, false},
      {"30", milliseconds{30000}, false},
      {"10min", milliseconds{600000}, false},
      {"720h", milliseconds{std::int64_t{720} * 3600 * 1000}, false},
      {"71583min", milliseconds{std::int64_t{71583} * 60 * 1000}, false},  // past 2^32 ms
      {"2147483647ms", k2To31Ms - milliseconds{1}, false},
      {"2147483648ms", k2To31Ms, false},
      {"4294967297ms", k2To32Ms + milliseconds{1}, false},
      {"0000000000000000000030s", milliseconds{30000}, false},
      {"8760h", kLongestRunTime, false},
      {"525600min", kLongestRunTime, false},
      {"31536000s", kLongestRunTime, false},
      {"31536000000ms", kLongestRunTime, false},
      {"31536000001ms", std::nullopt, true},
      {"8761h", std::nullopt, true},
      {"9223372036854775807ms", std::nullopt, true},
      {"99999999999999999999999999999999h", std::nullopt, true},
      {"0s", std::nullopt, false},
      {"000", std::nullopt, false},
      {"", std::nullopt, false},
      {"s", std::nullopt, false},
      {"-5s", std::nullopt, false},
      {"1.5h", std::nullopt, false},
      {"2d", std::nullopt, false},
      {"10 min", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<milliseconds> read = DurationOf(c.text);
    if (c.beyond_longest) {
      ASSERT_TRUE(read.has_value());
      EXPECT_GT(*read, kLongestRunTime);
    } else {
      EXPECT_EQ(read, c.read);
    }
  }
}

TEST(RunTimeTest, TheLongestRunTimeIsNamedInHoursAndDays) {
  EXPECT_EQ(LongestRunTimeText(), "8760h (365 days)");
}

// A steady clock that stands still until the test moves it; it starts at an
// odd count of nanoseconds, as a real one does.
struct FakeSteadyClock {
  Clock::time_point now{std::chrono::nanoseconds{123456789}};
  SteadyNow Now() {
    return [this] { return now; };
  }
};

// A timer armed for NextWait() fires after this much of it: on time, early as
// a coarse timer may (by up to 5 %, or half a second), or late.
enum class Firing { kOnTime, kEarly, kHalfASecondEarly, kLate };

Clock::duration Fired(milliseconds armed, Firing firing) {
  const Clock::duration wait = armed;
  switch (firing) {
    case Firing::kOnTime:
      return wait;
    case Firing::kEarly:
      return wait - wait / 20;
    case Firing::kHalfASecondEarly:
      return wait > milliseconds{500} ? wait - milliseconds{500} : wait / 2;
    case Firing::kLate:
      return wait + milliseconds{7};
  }
  return wait;
}

// Arms the timer for the deadline's waits and lets it fire as given until the
// run is over: never before its end, and each wait one that Qt takes.
void RunToTheEnd(milliseconds run_for, Firing firing) {
  FakeSteadyClock clock;
  const Clock::time_point start = clock.now;
  const Clock::time_point end = start + run_for;
  const RunDeadline deadline(clock.Now(), run_for);
  int wakes = 0;
  while (!deadline.Over()) {
    ASSERT_LT(clock.now, end);
    const milliseconds wait = deadline.NextWait();
    ASSERT_GT(wait.count(), 0);
    ASSERT_LE(wait, kLongestTimerWait);
    clock.now += Fired(wait, firing);
    // A run time of a year wakes the timer about 15 times; early timers close
    // in on the end within a few dozen more.
    ASSERT_LT(++wakes, 1000);
  }
  // At the end, or within what the last wait rounded up (and a late timer's
  // lateness) past it.
  EXPECT_GE(clock.now, end);
  EXPECT_LT(clock.now, end + (firing == Firing::kLate ? milliseconds{8} : milliseconds{1}));
  if (firing == Firing::kOnTime) {
    EXPECT_EQ(clock.now - start, run_for);
  }
}

// The run ends at its run time on the clock and not a tick before, however
// long the run time and however the timer keeps its time.
TEST(RunTimeTest, TheRunEndsAtItsRunTimeOnTheClockAndNotATickBefore) {
  const milliseconds run_times[] = {
      milliseconds{1},
      milliseconds{30000},
      k2To31Ms - milliseconds{1},
      k2To31Ms,
      std::chrono::hours{720},
      k2To32Ms + milliseconds{1},
      milliseconds{std::int64_t{71583} * 60 * 1000},
      kLongestRunTime,
  };
  for (const milliseconds run_for : run_times) {
    for (const Firing firing :
         {Firing::kOnTime, Firing::kEarly, Firing::kHalfASecondEarly, Firing::kLate}) {
      SCOPED_TRACE(std::to_string(run_for.count()) + " ms, firing " +
                   std::to_string(static_cast<int>(firing)));
      RunToTheEnd(run_for, firing);
    }
  }
}

TEST(RunTimeTest, AMomentBeforeTheEndTheRunWaitsOnAndAtItTheRunIsOver) {
  const milliseconds run_for = k2To32Ms + milliseconds{1};
  FakeSteadyClock clock;
  const RunDeadline deadline(clock.Now(), run_for);
  EXPECT_EQ(deadline.NextWait(), kLongestTimerWait);
  clock.now += run_for - std::chrono::nanoseconds{1};
  EXPECT_FALSE(deadline.Over());
  EXPECT_EQ(deadline.NextWait(), milliseconds{1});
  clock.now += std::chrono::nanoseconds{1};
  EXPECT_TRUE(deadline.Over());
}

}  // namespace
}  // namespace varo
