#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "measure/axis_stats.h"
#include "measure/display_gain.h"
#include "measure/live_frame.h"

namespace varo {
namespace {

TEST(LiveFrameTest, HexPairsDecodeByTheirArithmeticWithoutAnyCheck) {
  const struct {
    const char* pair;
    int byte;
  } cases[] = {
      {"7F", 0x7F},
      {"80", 0x80},
      {"ff", 0xFF},
      {"FF", 0xFF},
      {"aB", 0xAB},
      {"00", 0x00},
      // No digits: "G" and "g" count as 16, ":" as 10, "Z" and "z" as 35.
      {"G0", 0x00},
      {"g0", 0x00},
      {"0:", 0x0A},
      {"Zz", 83},
      {"!~", 55},
      {"\xff\xff", 40},
  };
  for (const auto& c : cases) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(c.pair);
    EXPECT_EQ(DecodeHexPair(p[0], p[1]), c.byte) << c.pair;
  }
  EXPECT_EQ(DecodeHexPair(0, 0), 0xD0);  // (-48 x 16 - 48) mod 256
}

// Each case: the bytes waiting in the port, how many of them the link takes
// (whole frames), and what each of their frame slots yields.
struct ScanCase {
  const char* what;
  std::string waiting;
  int taken;
  std::vector<std::optional<RawSample>> slots;
};

std::vector<std::optional<RawSample>> Scan(const std::uint8_t* block, int size) {
  LiveFrameScan scan(block, size);
  std::vector<std::optional<RawSample>> slots;
  slots.reserve(static_cast<std::size_t>(std::max(size / 8, 0)));
  for (int slot = 0; slot < size / 8; ++slot) slots.push_back(scan.NextFrame());
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_LE(scan.Position(), size);
  return slots;
}

TEST(LiveFrameTest, EachSlotYieldsTheNextWholeFrameOfTheBlock) {
  const ScanCase cases[] = {
      {"upper case", "G7F80FF\r", 8, {RawSample{127, -128, -1}}},
      {"lower case", "G7f80ff\r", 8, {RawSample{127, -128, -1}}},
      {"a cut frame in front is passed over",
       "0FF\rG010203\rG0A0B0C\r0000",
       24,
       {RawSample{1, 2, 3}, RawSample{10, 11, 12}, std::nullopt}},
      {"a frame cut at the block's end waits for its digits",
       "FF\rG010203\rG0A0B0C\r",
       16,
       {RawSample{1, 2, 3}, std::nullopt}},
      {"the frame behind the whole frames taken is not seen",
       "G010203\rG040506\rG070809",
       16,
       {RawSample{1, 2, 3}, RawSample{4, 5, 6}}},
      // A "G" is never a digit: the frame it cuts short is no frame.
      {"a G among the digits starts the next frame",
       "GG1234560000000\r",
       16,
       {RawSample{0x12, 0x34, 0x56}, std::nullopt}},
      {"a frame cut after its first digit is no frame, and the one behind it is",
       "G0G0003313zzzzzz",
       16,
       {RawSample{0x00, 0x03, 0x31}, std::nullopt}},
      {"the characters beside the digits and letters are no digits",
       "G/00000\rG0:0000\rG00@000\rG000`00\rG0000g0\rG00000z\rG0a0B0f\r",
       56,
       {RawSample{0x0A, 0x0B, 0x0F}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt}},
      {"noise that completes a cut frame's six characters is passed over",
       "G01\xff\xfe\x01zzG7F80FF5",
       16,
       {RawSample{127, -128, -1}, std::nullopt}},
      {"no frame start", "12345678abcdefgh", 16, {std::nullopt, std::nullopt}},
  };
  for (const ScanCase& c : cases) {
    // Once with the rest of the waiting bytes behind the block, once with the
    // block alone in its buffer, so that a read past its end shows (and is
    // caught by the address sanitizer).
    ASSERT_GE(c.waiting.size(), static_cast<std::size_t>(c.taken)) << c.what;
    const std::vector<std::uint8_t> waiting(c.waiting.begin(), c.waiting.end());
    const std::vector<std::uint8_t> alone(waiting.begin(), waiting.begin() + c.taken);
    EXPECT_EQ(Scan(waiting.data(), c.taken), c.slots) << c.what;
    EXPECT_EQ(Scan(alone.data(), c.taken), c.slots) << c.what;
  }
  LiveFrameScan none(nullptr, -8);
  EXPECT_EQ(none.NextFrame(), std::nullopt);
}

TEST(DisplayGainTest, FourStepsBringTheGainBackToOne) {
  DisplayGain gain;
  std::vector<std::int32_t> seen{gain.Exaggeration};
  for (int i = 0; i < 4; ++i) {
    gain.Step();
    seen.push_back(gain.Exaggeration);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 4, 8, 1}));
  // A factor set beyond the cycle starts it again instead of growing on.
  for (const std::int32_t beyond : {16, 1 << 30, 0, -4}) {
    gain.Exaggeration = beyond;
    gain.Step();
    EXPECT_EQ(gain.Exaggeration, 1) << beyond;
  }
}

TEST(DisplayGainTest, TheGainScalesTheDrawnSampleWhileTheStatisticsSeeTheRawOne) {
  const std::string frame = "G80017F\r";
  LiveFrameScan scan(reinterpret_cast<const std::uint8_t*>(frame.data()), 8);
  DisplayGain gain;
  gain.Exaggeration = 8;
  AxisStats stats;
  const RawSample raw = scan.NextFrame().value();
  EXPECT_EQ(gain.Apply(raw), (ScaledSample{-1024, 8, 1016}));
  AccumulateStats(stats, raw);
  EXPECT_EQ(StatsTexts(PublishStats(stats), 50)[kAxisX], "max=-2.56 min=-2.56 avr=-2.56");
}

// A line that lost or gained bytes leaves its frames off the 8-byte slots the
// link takes: whatever way the stream is cut into events, every frame is
// decoded once, in order, as if all of it had come at once, and a frame cut
// short gives no sample.
TEST(LiveFrameStreamTest, FramesOffTheSlotsAreDecodedOnceWhereverTheEventsCutThem) {
  std::string stream;
  std::vector<RawSample> sent;
  for (int i = 0; i < 300; ++i) {
    // Now and then a frame cut to its "G" and up to five digits.
    if (i % 11 == 3) stream += std::string("G7F80FF").substr(0, static_cast<size_t>(1 + i % 6));
    const RawSample sample{static_cast<std::int8_t>(i), static_cast<std::int8_t>(-i),
                           static_cast<std::int8_t>(i * 7)};
    sent.push_back(sample);
    char frame[9];
    std::snprintf(frame, sizeof frame, "G%02X%02X%02X%X", sample[0] & 0xFF, sample[1] & 0xFF,
                  sample[2] & 0xFF, i % 16);
    stream += frame;
    // Now and then a few bytes of noise, never a frame start.
    if (i % 37 == 5) stream += std::string(static_cast<size_t>(1 + i % 7), 'z');
  }
  for (const int event_bytes : {8, 16, 24, 64, 400, 2040}) {
    SCOPED_TRACE(event_bytes);
    LiveFrameStream frames;
    std::vector<RawSample> got;
    // The link takes whole 8-byte slots and leaves the rest queued.
    std::size_t at = 0;
    while (stream.size() - at >= 8) {
      const std::size_t n = std::min<std::size_t>(event_bytes, (stream.size() - at) / 8 * 8);
      frames.Begin(reinterpret_cast<const std::uint8_t*>(stream.data() + at), static_cast<int>(n));
      while (const std::optional<RawSample> sample = frames.NextFrame()) got.push_back(*sample);
      frames.End();
      at += n;
    }
    // The last frame may still wait for its trailing byte in the queue.
    ASSERT_GE(got.size() + 1, sent.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin()));
    EXPECT_LE(frames.KeptBytes(), 6);
  }
}

}  // namespace
}  // namespace varo
