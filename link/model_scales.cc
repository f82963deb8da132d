#include "link/model_scales.h"

#include "platform/samples.h"

namespace varo {

namespace {
constexpr ModelScale kModelScales[] = {{0, 1, 0}, {1, 100, 0}, {2, 50, 0}, {3, 40, 0}, {50, 2, 20}};
constexpr ModelScale kOtherModelScale = {-1, 10, 100};

constexpr bool NoneBelowTheLeastCountsPerG() {
  for (const ModelScale& scale : kModelScales) {
    if (scale.counts_per_g < kLeastCountsPerG) return false;
  }
  return kOtherModelScale.counts_per_g >= kLeastCountsPerG;
}
// The file readers take no value in G beyond the counts over this 1 G.
static_assert(NoneBelowTheLeastCountsPerG(), "a 1 G below kLeastCountsPerG");
}  // namespace

ModelScale ScaleForModel(std::int32_t model) {
  for (const ModelScale& scale : kModelScales) {
    if (scale.model == model) return scale;
  }
  return kOtherModelScale;
}

}  // namespace varo
