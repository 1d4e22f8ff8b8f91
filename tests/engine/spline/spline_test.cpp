/*
 * Checks the Spline component, which answers in world space by passing its local points through
 * the object's transform. Points, closed flag and transform are changed directly between queries,
 * and the next query must reflect them without a rebuild call.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/spline/spline.h"
#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

TEST(Spline, QueriesAreInWorldSpaceThroughTheObjectsTransform) {
  Runtime rt;
  auto roots = rt.InstantiateDefs(Json::parse(R"([{"name": "Road", "position": [5, 0, 0], "rotation": [0, 90, 0],
    "scale": [2, 2, 2], "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [0, 0, 10]]}}]}])"),
                                  "fixture");
  auto* s = roots[0]->GetComponent<Spline>();
  ASSERT_NE(s, nullptr);
  // The scale of 2 doubles the local length of 10. Turning 90 degrees about y sends +z to +x, so
  // the midpoint lies at x = 5 + 2 · 5 = 15.
  EXPECT_NEAR(s->Length(), 20.0f, 1e-3f);
  ExpectNear(s->GetPosition(0.5f), {15, 0, 0});
  ExpectNear(s->GetTangent(0.25f), {1, 0, 0});
  Vec3 at, along;
  s->Sample(0.5f, at, along);
  ExpectNear(at, {15, 0, 0});
  ExpectNear(along, {1, 0, 0});

  // Moving the object or editing the points moves the path.
  s->transform().SetLocalPosition({0, 3, 0});
  ExpectNear(s->GetPosition(0.0f), {0, 3, 0});
  s->points.push_back({0, 0, 20});
  // Local length is now 20, doubled by the scale.
  EXPECT_NEAR(s->Length(), 40.0f, 1e-2f);
}

TEST(Spline, ClosedPathWrapsAndEmptyPathStaysAtTheOrigin) {
  Runtime rt;
  auto* s = rt.CreateObject("Loop")->AddComponent<Spline>();
  EXPECT_FLOAT_EQ(s->Length(), 0.0f);
  ExpectNear(s->GetPosition(0.7f), {0, 0, 0});
  s->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  s->closed = true;
  ExpectNear(s->GetPosition(1.25f), s->GetPosition(0.25f));
  ExpectNear(s->GetPosition(1.0f), {0, 0, 0});
}

}  // namespace
}  // namespace dovra
