#include "tools/varo-sim/signal_generator.h"

#include <algorithm>
#include <cmath>

namespace varo::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSwayPeriodMs = 3700.0;
constexpr double kSwayG = 0.06;
constexpr double kNoiseG = 0.03;
constexpr double kMeanShockGapMs = 5000.0;
constexpr double kShockRingMs = 400.0;
constexpr double kShockCycleMs = 60.0;
constexpr double kMaxShockG = 1.2;

std::int8_t ToCounts(double g, std::int32_t counts_per_g) {
  const double counts = std::round(g * counts_per_g);
  return static_cast<std::int8_t>(std::clamp(counts, -128.0, 127.0));
}

}  // namespace

SignalGenerator::SignalGenerator(std::uint64_t seed, std::int32_t counts_per_g)
    : random_(seed), counts_per_g_(counts_per_g) {}

Sample SignalGenerator::Next(std::int32_t period_ms) {
  time_ms_ += period_ms;
  const bool ringing = shock_start_ms_ >= 0.0 && time_ms_ - shock_start_ms_ < kShockRingMs * 4;
  if (!ringing && random_.Unit() < period_ms / kMeanShockGapMs) {
    shock_start_ms_ = time_ms_;
    for (double& peak : shock_peak_g_) peak = (random_.Unit() * 2.0 - 1.0) * kMaxShockG;
  }
  double shock[3] = {0.0, 0.0, 0.0};
  if (shock_start_ms_ >= 0.0) {
    const double t = time_ms_ - shock_start_ms_;
    const double ring = std::exp(-t / kShockRingMs) * std::cos(2.0 * kPi * t / kShockCycleMs);
    for (int axis = 0; axis < 3; ++axis) shock[axis] = shock_peak_g_[axis] * ring;
  }
  const double phase = 2.0 * kPi * time_ms_ / kSwayPeriodMs;
  const auto noise = [this] { return (random_.Unit() * 2.0 - 1.0) * kNoiseG; };
  Sample s;
  s.x = ToCounts(kSwayG * std::sin(phase) + noise() + shock[0], counts_per_g_);
  s.y = ToCounts(kSwayG * std::cos(phase * 0.7) + noise() + shock[1], counts_per_g_);
  s.z = ToCounts(1.0 + noise() + shock[2], counts_per_g_);
  return s;
}

}  // namespace varo::sim
