#include "link/model_scales.h"

namespace varo {

namespace {
constexpr ModelScale kModelScales[] = {{0, 1, 0}, {1, 100, 0}, {2, 50, 0}, {3, 40, 0}, {50, 2, 20}};
constexpr ModelScale kOtherModelScale = {-1, 10, 100};
}  // namespace

ModelScale ScaleForModel(std::int32_t model) {
  for (const ModelScale& scale : kModelScales) {
    if (scale.model == model) return scale;
  }
  return kOtherModelScale;
}

}  // namespace varo
