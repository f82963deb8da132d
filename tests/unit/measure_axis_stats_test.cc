#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include "measure/axis_stats.h"

namespace varo {
namespace {

constexpr std::int32_t kCountsPerG = 50;

void AddX(AxisStats& stats, std::initializer_list<int> values) {
  for (const int x : values) AccumulateStats(stats, static_cast<std::int8_t>(x), 0, 0);
}

std::string PublishX(AxisStats& stats) { return StatsTexts(PublishStats(stats), kCountsPerG)[0]; }

TEST(AxisStatsTest, TheTextGivesExtremesAndMeanInG) {
  AxisStats stats;
  AddX(stats, {25, -10, 15});
  EXPECT_EQ(PublishX(stats), "max=0.50 min=-0.20 avr=0.20");
}

TEST(AxisStatsTest, ExtremesOutlastAPublicationWhileTheMeanStartsAgain) {
  AxisStats stats;
  AddX(stats, {25, -10, 15});
  PublishX(stats);
  EXPECT_EQ(stats.Sum[kAxisX], 0);
  EXPECT_EQ(stats.Count, 0);
  AddX(stats, {5, 10});
  EXPECT_EQ(PublishX(stats), "max=0.50 min=-0.20 avr=0.15");
}

TEST(AxisStatsTest, AfterAResetTheExtremesAreThoseOfTheNewSamples) {
  AxisStats stats;
  AddX(stats, {-100, 100});
  ResetAllStats(stats);
  AddX(stats, {10, 20, 15});
  EXPECT_EQ(PublishX(stats), "max=0.40 min=0.20 avr=0.30");
  // A signal that stays below 0 has a negative maximum.
  ResetExtremes(stats);
  AddX(stats, {-30, -5});
  EXPECT_EQ(PublishX(stats), "max=-0.10 min=-0.60 avr=-0.35");
}

TEST(AxisStatsTest, OneAxisResetLeavesTheOthersAndTheMeansAlone) {
  AxisStats stats;
  AccumulateStats(stats, RawSample{50, -50, 25});
  AccumulateStats(stats, RawSample{0, 0, 0});
  ResetExtremes(stats, kAxisY);
  AccumulateStats(stats, RawSample{10, 10, 10});
  const auto texts = StatsTexts(PublishStats(stats), kCountsPerG);
  EXPECT_EQ(texts[kAxisX], "max=1.00 min=0.00 avr=0.40");
  EXPECT_EQ(texts[kAxisY], "max=0.20 min=0.20 avr=-0.27");
  EXPECT_EQ(texts[kAxisZ], "max=0.50 min=0.00 avr=0.23");
}

TEST(AxisStatsTest, AnAxisWithoutSamplesSinceItsResetShowsZeroExtremes) {
  AxisStats stats;
  AccumulateStats(stats, RawSample{50, -50, 25});
  ResetExtremes(stats);
  const auto texts = StatsTexts(PublishStats(stats), kCountsPerG);
  EXPECT_EQ(texts[kAxisX], "max=0.00 min=0.00 avr=1.00");
  EXPECT_EQ(texts[kAxisY], "max=0.00 min=0.00 avr=-1.00");
}

TEST(AxisStatsTest, APublicationWithoutSamplesShowsAZeroMean) {
  AxisStats stats;
  AddX(stats, {25});
  PublishX(stats);
  EXPECT_EQ(PublishX(stats), "max=0.50 min=0.50 avr=0.00");
  AxisStats fresh;
  EXPECT_EQ(PublishX(fresh), "max=0.00 min=0.00 avr=0.00");
}

TEST(AxisStatsTest, TextsAreThoseOfPrintf) {
  // Every raw value at every scale the instrument has, as extreme and as mean
  // of three samples (thirds round as printf rounds them).
  for (const std::int32_t counts_per_g : {1, 2, 10, 40, 50, 100}) {
    for (int value = -128; value <= 127; ++value) {
      PublishedStats published;
      published.Max[0] = value;
      published.Min[0] = -value;
      published.Sum[0] = value;
      published.Count = 3;
      char expected[96];
      std::snprintf(expected, sizeof expected, "max=%3.2f min=%3.2f avr=%3.2f",
                    static_cast<double>(value) / counts_per_g,
                    static_cast<double>(-value) / counts_per_g,
                    (static_cast<double>(value) / 3) / counts_per_g);
      ASSERT_EQ(StatsTexts(published, counts_per_g)[0], expected) << value << " " << counts_per_g;
    }
  }
}

TEST(AxisStatsTest, ValuesBeyondEightBitsCountAsTheirLowByte) {
  const std::pair<std::int32_t, int> cases[] = {
      {127, 127},  {-128, -128}, {200, -56},  {256, 0},
      {-129, 127}, {3144, 72},   {-816, -48}, {std::numeric_limits<std::int32_t>::min(), 0}};
  for (const auto& [value, low] : cases) EXPECT_EQ(LowByte(value), low) << value;
}

// Sets LC_NUMERIC for the test's lifetime and puts the previous one back.
class NumericLocale {
 public:
  explicit NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    set_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  bool set() const { return set_; }

 private:
  std::string previous_;
  bool set_ = false;
};

TEST(AxisStatsTest, ADecimalCommaLocaleLeavesTheTextsAlone) {
  const NumericLocale german("de_DE.UTF-8");
  ASSERT_TRUE(german.set()) << "the locale de_DE.UTF-8 is not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%3.2f", 0.5);
  ASSERT_STREQ(probe, "0,50");  // the locale really writes a comma
  AxisStats stats;
  AddX(stats, {25, -10, 15});
  EXPECT_EQ(PublishX(stats), "max=0.50 min=-0.20 avr=0.20");
}

}  // namespace
}  // namespace varo
