#pragma once

#include <cstdint>

namespace varo {

// How a model's counts map to G: counts per 1 G, and the counts between the
// chart's fine grid lines.
struct ModelScale {
  std::int32_t model;
  std::int32_t counts_per_g;
  std::int32_t sub_grid_counts;
};

// The scale of a model number; models not in the table share one scale.
ModelScale ScaleForModel(std::int32_t model);

}  // namespace varo
