#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/axis_stats.h"
#include "measure/display_gain.h"
#include "measure/live_frame.h"

namespace varo {
namespace {

// The block as the link hands it: exactly its bytes in a buffer of their own,
// so that a read past the end is caught by the address sanitizer.
std::vector<std::uint8_t> Block(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::optional<RawSample>> ScanSlots(const std::vector<std::uint8_t>& block, int slots) {
  LiveFrameScan scan(block.data(), static_cast<int>(block.size()));
  std::vector<std::optional<RawSample>> samples;
  for (int i = 0; i < slots; ++i) samples.push_back(scan.NextFrame());
  return samples;
}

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

TEST(LiveFrameTest, UpperAndLowerCaseFramesGiveTheSameSignedValues) {
  for (const char* frame : {"G7F80FF\r", "G7f80ff\r"}) {
    const auto samples = ScanSlots(Block(frame), 2);
    EXPECT_EQ(samples[0], (RawSample{127, -128, -1})) << frame;
    EXPECT_EQ(samples[1], std::nullopt) << frame;
  }
}

TEST(LiveFrameTest, TheSearchPassesOverACutFrameInFront) {
  const auto samples = ScanSlots(Block("0FF\rG010203\rG0A0B0C\r"
                                       "0000"),
                                 3);
  EXPECT_EQ(samples[0], (RawSample{1, 2, 3}));
  EXPECT_EQ(samples[1], (RawSample{10, 11, 12}));
  EXPECT_EQ(samples[2], std::nullopt);
}

TEST(LiveFrameTest, AFrameCutAtTheBlockEndIsNotDecodedFromBytesBehindIt) {
  // The link takes the 16 bytes of two slots; the second "G" has only four
  // of its six digits in them, the rest waits in the port.
  const std::string line = "FF\rG010203\rG0A0B0C\r";
  const std::vector<std::uint8_t> block = Block(line.substr(0, 16));
  LiveFrameScan scan(block.data(), 16);
  EXPECT_EQ(scan.NextFrame(), (RawSample{1, 2, 3}));
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_EQ(scan.Position(), 16);
}

TEST(LiveFrameTest, OnlyTheWholeFramesTakenAreSeen) {
  // 23 bytes wait; the link takes 16 and leaves the third frame's 7 bytes.
  const std::string waiting = "G010203\rG040506\rG070809";
  std::vector<std::uint8_t> buffer = Block(waiting);
  LiveFrameScan scan(buffer.data(), 16);
  EXPECT_EQ(scan.NextFrame(), (RawSample{1, 2, 3}));
  EXPECT_EQ(scan.NextFrame(), (RawSample{4, 5, 6}));
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_EQ(scan.Position(), 16);
}

TEST(LiveFrameTest, TheSearchGoesOnRightBehindTheLastFrameStart) {
  // The digits are passed over only because they are never "G": a "G" among
  // them starts the next frame.
  const auto samples = ScanSlots(Block("GG123456"
                                       "0000000\r"),
                                 2);
  EXPECT_EQ(samples[0], (RawSample{0x01, 0x23, 0x45}));
  EXPECT_EQ(samples[1], (RawSample{0x12, 0x34, 0x56}));
}

TEST(LiveFrameTest, ABlockWithoutFrameStartsYieldsNothing) {
  const auto block = Block("12345678abcdefgh");
  LiveFrameScan scan(block.data(), 16);
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_EQ(scan.NextFrame(), std::nullopt);
  EXPECT_EQ(scan.Position(), 16);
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
  const auto block = Block("G80017F\r");
  LiveFrameScan scan(block.data(), 8);
  DisplayGain gain;
  gain.Exaggeration = 8;
  AxisStats stats;
  const RawSample raw = scan.NextFrame().value();
  EXPECT_EQ(gain.Apply(raw), (ScaledSample{-1024, 8, 1016}));
  AccumulateStats(stats, raw);
  EXPECT_EQ(StatsTexts(PublishStats(stats), 50)[kAxisX], "max=-2.56 min=-2.56 avr=-2.56");
}

}  // namespace
}  // namespace varo
