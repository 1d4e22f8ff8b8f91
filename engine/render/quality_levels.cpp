/*
 * Builds the quality table on the first call and returns it by reference; kDefaultQualityLevel
 * indexes it, so order matters.
 */
#include "engine/render/quality_levels.h"

namespace dovra {

const std::vector<QualityLevel>& QualityLevels() {
  static const std::vector<QualityLevel> levels = {
      {"Very Low", 250.0f, 4, false, 0}, {"Low", 400.0f, 2, true, 0},      {"Medium", 550.0f, 1, true, 0},
      {"High", 700.0f, 1, true, 2},      {"Very High", 900.0f, 1, true, 4}, {"Ultra", 1200.0f, 1, true, 8},
  };
  return levels;
}

}  // namespace dovra
