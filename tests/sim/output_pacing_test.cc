#include <gtest/gtest.h>

#include <limits>

#include "tools/varo-sim/line_pacer.h"
#include "tools/varo-sim/unread_watch.h"

namespace varo::sim {
namespace {

TEST(LinePacerTest, LetsBytesGoAtTheLineRate) {
  LinePacer pacer(kLineBytesPerSecond);
  EXPECT_EQ(pacer.Available(1000, 1000), 0u);
  EXPECT_EQ(pacer.Available(1010, 1000), 38u);  // 10 ms carry 38.4 bytes
  pacer.Spend(38);
  EXPECT_EQ(pacer.Available(1010, 1000), 0u);
  EXPECT_EQ(pacer.WaitFor(100), 26);
  EXPECT_EQ(pacer.Available(2010, 1000), 1000u);  // a second holds 3840, the burst caps it
  pacer.Spend(1000);
  EXPECT_EQ(pacer.Available(2010, 1000), 0u);
}

TEST(LinePacerTest, IdleTimeBuildsNoMoreThanTheBurst) {
  LinePacer pacer(kLineBytesPerSecond);
  pacer.Available(0, 64);
  EXPECT_EQ(pacer.Available(60000, 64), 64u);
  pacer.Spend(64);
  EXPECT_EQ(pacer.Available(60000, 64), 0u);
}

TEST(LinePacerTest, WithoutARateEverythingGoes) {
  LinePacer pacer(0.0);
  EXPECT_EQ(pacer.Available(0, 1), std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(pacer.WaitFor(100000), 0);
}

TEST(UnreadWatchTest, OnlyBytesLeftUntouchedGoStale) {
  struct Step {
    std::size_t unread;
    std::size_t written;
    std::int64_t now_ms;
    bool stale;
  };
  const Step steps[] = {
      // Fresh bytes after a long quiet time are not stale.
      {64, 64, 100000, false},
      // A reader that keeps taking keeps them fresh, even while more are written.
      {70, 40, 100400, false},
      {70, 30, 100800, false},
      // Then nobody reads: stale once the lifetime has passed.
      {70, 0, 101200, false},
      {70, 0, 101301, true},
      // Read to empty: fresh again.
      {0, 0, 101302, false},
      {8, 8, 102000, false},
  };
  UnreadWatch watch;
  for (const Step& s : steps) {
    EXPECT_EQ(watch.Stale(s.unread, s.written, s.now_ms), s.stale) << s.now_ms;
  }
}

TEST(UnreadWatchTest, DiscardingStartsTheWaitAfresh) {
  UnreadWatch watch;
  watch.Stale(10, 10, 0);
  EXPECT_TRUE(watch.Stale(10, 0, 600));
  watch.Discarded(600);
  EXPECT_FALSE(watch.Stale(5, 5, 700));
  EXPECT_FALSE(watch.Stale(5, 0, 1100));
  EXPECT_TRUE(watch.Stale(5, 0, 1201));
}

}  // namespace
}  // namespace varo::sim
