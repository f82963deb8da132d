#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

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

// A minute of the simulator's loop writing 61-byte pieces, on a clock that
// moves by the steps a poll of 2 ms takes in practice: whatever the steps and
// however long the reader leaves a piece unread (less than a piece's time), the
// bytes sent stay within a piece of the line's budget at every look.
TEST(PiecePacerTest, PiecesKeepTheLineRate) {
  struct Case {
    std::vector<std::int64_t> steps_ms;  // the writer's looks, in turn
    std::int64_t read_after_ms;          // how long a piece stays unread
  };
  const Case cases[] = {
      {{2}, 0}, {{3}, 0}, {{2, 2, 3}, 0}, {{2, 3}, 10}, {{1, 4, 2}, 12},
  };
  constexpr std::size_t kPiece = 61;
  constexpr std::int64_t kStart = 5000;
  constexpr std::int64_t kRunMs = 60000;
  for (const Case& c : cases) {
    PiecePacer pacer(kLineBytesPerSecond);
    // The line was idle before the first piece.
    pacer.Idle(kStart);
    std::int64_t sent = 0;
    std::int64_t unread_until = kStart;
    std::size_t step = 0;
    double worst_ahead = 0.0;
    double worst_behind = 0.0;
    for (std::int64_t now = kStart; now < kStart + kRunMs;
         now += c.steps_ms[step++ % c.steps_ms.size()]) {
      if (now >= unread_until && pacer.Admit(now, kPiece)) {
        sent += kPiece;
        unread_until = now + c.read_after_ms;
      }
      const double budget = static_cast<double>(now - kStart) * kLineBytesPerSecond / 1000.0;
      worst_ahead = std::max(worst_ahead, static_cast<double>(sent) - budget);
      worst_behind = std::max(worst_behind, budget - static_cast<double>(sent));
    }
    const std::int64_t longest_step = *std::max_element(c.steps_ms.begin(), c.steps_ms.end());
    const std::int64_t late_ms = std::max(longest_step, c.read_after_ms);
    SCOPED_TRACE(::testing::Message() << "steps of " << c.steps_ms.size() << ", first "
                                      << c.steps_ms[0] << " ms, read after " << c.read_after_ms);
    // Ahead by at most the credit of the idle line before the first piece.
    EXPECT_LE(worst_ahead, 64.0);
    // Behind by at most the piece in flight and the wait for the next look.
    EXPECT_LE(worst_behind,
              static_cast<double>(kPiece) +
                  static_cast<double>(late_ms + longest_step) * kLineBytesPerSecond / 1000.0);
    // So a minute carries the line's 480 frames a second.
    EXPECT_NEAR(static_cast<double>(sent) / 8.0 / 60.0, 480.0, 0.5);
  }
}

TEST(PiecePacerTest, AnIdleLineLetsOnePieceGoAtOnce) {
  PiecePacer pacer(kLineBytesPerSecond);
  pacer.Idle(0);
  pacer.Idle(60000);
  EXPECT_TRUE(pacer.Admit(60000, 61));
  EXPECT_FALSE(pacer.Admit(60000, 61));
  EXPECT_FALSE(pacer.Admit(60010, 61));
  EXPECT_TRUE(pacer.Admit(60016, 61));
}

TEST(PiecePacerTest, WithoutARateEveryPieceGoes) {
  PiecePacer pacer(0.0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(pacer.Admit(0, 4096));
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
