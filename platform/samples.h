#pragma once

#include <array>
#include <cstdint>

namespace varo {

// The instrument's three axes, in the order every sample and text lists them.
enum Axis { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
constexpr int kAxisCount = 3;

// A live frame on the line: "G", X, Y and Z as two hexadecimal characters
// each, and one trailing byte that is never "G".
constexpr std::uint8_t kLiveFrameStart = 'G';
constexpr int kLiveFrameBytes = 8;

// One sample as the instrument measured it: a signed 8-bit count per axis.
using RawSample = std::array<std::int8_t, kAxisCount>;
// The least and the largest count: a signed byte.
constexpr std::int32_t kLeastCount = -128;
constexpr std::int32_t kMostCount = 127;
// The smallest 1 G of any model (link/model_scales.cc holds every model's to
// it): no value the instrument gives lies beyond its counts in G.
constexpr std::int32_t kLeastCountsPerG = 1;

// A sample in 32 bits: a live one times the display gain as it is drawn, or
// as it is recorded (the instrument's counts), or a stored record's values.
using ScaledSample = std::array<std::int32_t, kAxisCount>;

}  // namespace varo
