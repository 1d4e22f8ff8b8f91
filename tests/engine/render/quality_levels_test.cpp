/*
 * Checks that the quality table is ordered from cheapest to richest and that the device offers
 * exactly its names in the same order. Code may therefore treat a higher index as at least as
 * rich.
 */
#include "engine/render/quality_levels.h"

#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

TEST(QualityLevels, RunFromCheapestToRichestAndNameTheDevicesLevels) {
  const auto& levels = QualityLevels();
  ASSERT_GE(levels.size(), 3u);
  for (size_t i = 1; i < levels.size(); ++i) {
    // Draw distance must grow strictly at each step, while the particle stride and sample count
    // may stay equal.
    EXPECT_GT(levels[i].drawDistance, levels[i - 1].drawDistance) << levels[i].name;
    EXPECT_LE(levels[i].particleStride, levels[i - 1].particleStride) << levels[i].name;
    EXPECT_GE(levels[i].msaaSamples, levels[i - 1].msaaSamples) << levels[i].name;
    // Once a level has sun light, each richer one must have it too.
    EXPECT_TRUE(levels[i].sunLight || !levels[i - 1].sunLight) << levels[i].name;
  }
  Runtime rt;
  Device& device = rt.Get<Device>();
  ASSERT_EQ(device.qualityNames().size(), levels.size());
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(device.qualityNames()[i], levels[i].name);
  EXPECT_EQ(device.qualityLevel(), kDefaultQualityLevel);
  EXPECT_EQ(levels[kDefaultQualityLevel].name, "High");
  // An index past the end selects the last level.
  device.SetQualityLevel(99, false);
  EXPECT_EQ(device.qualityLevel(), static_cast<int>(levels.size()) - 1);
  EXPECT_FALSE(device.lastQualityChangeExpensive());
}

}  // namespace
}  // namespace dovra
