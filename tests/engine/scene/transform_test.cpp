// World poses through a parent chain with rotation and non-uniform scale, against the plain
// product of each level's translate · rotate · scale matrix.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/runtime.h"
#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

glm::mat4 Trs(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.localPosition) * glm::mat4_cast(t.localRotation) *
         glm::scale(glm::mat4(1.0f), t.localScale);
}

TEST(Transform, WorldPointsAndMatricesFollowTheWholeParentChain) {
  Runtime rt;
  Transform& a = rt.CreateObject("A")->transform();
  Transform& b = rt.CreateObject("B")->transform();
  Transform& c = rt.CreateObject("C")->transform();
  b.SetParent(&a, false);
  c.SetParent(&b, false);
  a.localPosition = {3, -1, 2};
  a.localRotation = EulerToQuat({10, 40, -20});
  a.localScale = {2, 1, 0.5f};
  b.localPosition = {0, 4, -1};
  b.localRotation = EulerToQuat({-30, 15, 70});
  b.localScale = {1, 3, 1};
  c.localPosition = {1.5f, 0.25f, -2};
  c.localRotation = EulerToQuat({5, -60, 0});
  c.localScale = {0.5f, 0.5f, 2};

  const glm::mat4 world = Trs(a) * Trs(b) * Trs(c);
  const glm::mat4 m = c.localToWorld();
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) EXPECT_NEAR(m[col][row], world[col][row], 1e-4f) << col << "," << row;
  ExpectNear(c.position(), Vec3(world[3]));
  const Vec3 p(0.7f, -1.2f, 3.1f);
  ExpectNear(c.TransformPoint(p), Vec3(world * Vec4(p, 1.0f)));
  ExpectNear(c.InverseTransformPoint(c.TransformPoint(p)), p);

  // Placing a child in the world lands it there whatever its parents are.
  c.SetPosition({-4, 5, 6});
  ExpectNear(c.position(), {-4, 5, 6});
  // A root's world point is its local one.
  ExpectNear(a.position(), a.localPosition);
}

}  // namespace
}  // namespace dovra
