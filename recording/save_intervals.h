#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace varo {

// The lengths one real-time file may span, as the save-interval list offers
// them, in list order.
constexpr int kSaveIntervalCount = 6;
extern const std::array<const char*, kSaveIntervalCount> SaveIntervalNames;
extern const std::array<std::int32_t, kSaveIntervalCount> SaveIntervalSeconds;
constexpr std::int32_t kDefaultSaveIntervalSec = 60;

// Seconds for a save-interval text; any text not in the list gives the default.
std::int32_t SaveIntervalFor(const std::string& text);

}  // namespace varo
