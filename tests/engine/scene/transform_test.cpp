// World poses through a parent chain with rotation and non-uniform scale, against the plain
// product of each level's translate · rotate · scale matrix.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/runtime/runtime.h"
#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

glm::mat4 Trs(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1.0f), t.localScale());
}

TEST(Transform, WorldPointsAndMatricesFollowTheWholeParentChain) {
  Runtime rt;
  Transform& a = rt.CreateObject("A")->transform();
  Transform& b = rt.CreateObject("B")->transform();
  Transform& c = rt.CreateObject("C")->transform();
  b.SetParent(&a, false);
  c.SetParent(&b, false);
  a.SetLocalPosition({3, -1, 2});
  a.SetLocalRotation(EulerToQuat({10, 40, -20}));
  a.SetLocalScale({2, 1, 0.5f});
  b.SetLocalPosition({0, 4, -1});
  b.SetLocalRotation(EulerToQuat({-30, 15, 70}));
  b.SetLocalScale({1, 3, 1});
  c.SetLocalPosition({1.5f, 0.25f, -2});
  c.SetLocalRotation(EulerToQuat({5, -60, 0}));
  c.SetLocalScale({0.5f, 0.5f, 2});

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
  ExpectNear(a.position(), a.localPosition());
}

// The world rotation and scale an object keeps are, after any change anywhere up its chain,
// the very values (to the bit) that the products from the root give.
TEST(Transform, KeptWorldRotationAndScaleFollowEveryChangeUpTheChain) {
  Runtime rt;
  Transform& a = rt.CreateObject("A")->transform();
  Transform& b = rt.CreateObject("B")->transform();
  Transform& c = rt.CreateObject("C")->transform();
  Transform& other = rt.CreateObject("Other")->transform();
  b.SetParent(&a, false);
  c.SetParent(&b, false);
  other.SetLocalRotation(EulerToQuat({0, 90, 0}));
  other.SetLocalScale({4, 4, 4});
  auto fresh = [](const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    Quat q = chain.back()->localRotation();
    Vec3 s = chain.back()->localScale();
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
      q = q * (*it)->localRotation();
      s = s * (*it)->localScale();
    }
    return std::pair{q, s};
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"the root turns", [&] { a.SetLocalRotation(EulerToQuat({10, 40, -20})); }},
      {"the middle scales", [&] { b.SetLocalScale({1, 3, 1}); }},
      {"the leaf turns by Euler angles", [&] { c.SetLocalEulerAngles({5, -60, 0}); }},
      {"the middle rotates about itself", [&] { b.Rotate({0, 30, 0}); }},
      {"the root is given a world rotation", [&] { a.SetRotation(EulerToQuat({0, 0, 45})); }},
      {"the middle moves under another parent", [&] { b.SetParent(&other, false); }},
      {"the middle moves back keeping its pose", [&] { b.SetParent(&a, true); }},
      {"the root scales", [&] { a.SetLocalScale({2, 1, 0.5f}); }},
      {"the leaf leaves its parent", [&] { c.SetParent(nullptr, false); }},
  };
  for (const auto& [what, change] : changes) {
    for (const Transform* t : {&a, &b, &c}) (void)t->rotation();  // keep values from before
    change();
    for (const Transform* t : {&a, &b, &c}) {
      const auto [q, s] = fresh(*t);
      EXPECT_EQ(t->rotation(), q) << what << ": " << t->gameObject().name;
      EXPECT_EQ(t->lossyScale(), s) << what << ": " << t->gameObject().name;
    }
  }
}

}  // namespace
}  // namespace dovra
