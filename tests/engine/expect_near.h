#pragma once
// Vector comparison for engine tests: each component within `tolerance`.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace dovra {

inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace dovra
