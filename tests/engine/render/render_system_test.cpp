/*
 * Checks what the render system gathers into a draw list from the live scene. Collect reads the
 * renderers, lines and cameras that are enabled on active objects, and the tests compare the
 * result with the scene they built. Meshes carry a world matrix, lines refer to a range in a
 * shared point array, and cameras come sorted by depth. A list is a snapshot, so the tests collect
 * again after each change to the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

// The result points into d.meshes, so it is valid only while that list lives and is not changed.
// Null means no entry has that name.
const MeshDraw* FindMesh(const DrawList& d, const std::string& objectName) {
  for (const MeshDraw& m : d.meshes)
    if (m.renderer->gameObject().name == objectName) return &m;
  return nullptr;
}

// glm matrices are stored by columns, and the fourth column holds the translation.
Vec3 PositionOf(const MeshDraw& m) { return Vec3(m.world[3]); }

TEST(RenderSystem, DrawListHoldsOnlyActiveEnabledRenderersAtTheirWorldPoses) {
  Runtime rt;
  // Each object but Shown and Child has one reason to be left out: disabled, inactive, under an
  // inactive parent, destroyed, or no mesh set. Soldier belongs to the last group, as its skinned
  // renderer has only a color.
  rt.InstantiateDefs(Json::parse(R"([
    {"name": "Shown", "position": [1, 2, 3],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "color": [1, 0, 0, 1]}}]},
    {"name": "Turned", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
      {"name": "Child", "position": [0, 0, 2],
       "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/drone.obj"}}]}]},
    {"name": "Disabled",
     "components": [{"type": "MeshRenderer", "enabled": false, "fields": {"mesh": "Sphere"}}]},
    {"name": "Inactive", "active": false,
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
    {"name": "HiddenParent", "active": false, "children": [
      {"name": "UnderHidden", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]},
    {"name": "Doomed", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Capsule"}}]},
    {"name": "NoMesh", "components": [{"type": "MeshRenderer"}]},
    {"name": "Soldier", "components": [{"type": "SkinnedMeshRenderer", "fields": {"color": [1, 1, 1, 0.5]}}]}
  ])"),
                     "fixture");
  rt.Destroy(rt.Find("Doomed"));
  // The frame runs after Destroy so that Doomed is gone before the list is collected.
  rt.Frame(0.02);

  DrawList d = rt.Get<RenderSystem>().Collect();
  std::vector<std::string> names;
  for (const MeshDraw& m : d.meshes) names.push_back(m.renderer->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"Shown", "Child"}));

  const MeshDraw* shown = FindMesh(d, "Shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->primitive, PrimitiveMesh::Cube);
  EXPECT_EQ(shown->color, Vec4(1, 0, 0, 1));
  ExpectNear(PositionOf(*shown), {1, 2, 3});

  // Yaw 90 turns the parent's forward to +x; its scale of 2 doubles the child's offset.
  const MeshDraw* child = FindMesh(d, "Child");
  ASSERT_NE(child, nullptr);
  // A mesh name that is not a built-in shape is kept as a model path, with the primitive set to
  // None.
  EXPECT_EQ(child->primitive, PrimitiveMesh::None);
  EXPECT_EQ(child->model, "models/drone.obj");
  // The parent is at x = 10 and the child's offset of 2 is scaled to 4 along +x, giving 14.
  ExpectNear(PositionOf(*child), {14, 0, 0});
  // With w = 0 the translation drops out, so this shows rotation and scale alone: the child's
  // forward points to +x with length 2.
  ExpectNear(Vec3(child->world * Vec4(0, 0, 1, 0)), {2, 0, 0});
}

TEST(RenderSystem, RenderersComeAndGoWithTheirEnabledAndActiveStates) {
  Runtime rt;
  GameObject* hidden = rt.CreateObject("Hidden");
  hidden->SetActive(false);
  // Added while its object is inactive, so the renderer has not been woken and the first Collect
  // finds only the cube.
  auto* late = hidden->AddComponent<SkinnedMeshRenderer>();
  late->mesh = "models/soldier.obj";
  GameObject* cube = rt.CreateObject("Cube");
  auto* r = cube->AddComponent<MeshRenderer>();
  r->mesh = "Cube";
  auto& rs = rt.Get<RenderSystem>();

  EXPECT_EQ(rs.Collect().meshes.size(), 1u);
  r->SetEnabled(false);
  EXPECT_TRUE(rs.Collect().meshes.empty());
  r->SetEnabled(true);
  hidden->SetActive(true);  // wakes the skinned renderer only now
  DrawList d = rs.Collect();
  // The skinned renderer comes second although its object was created first.
  ASSERT_EQ(d.meshes.size(), 2u);
  EXPECT_TRUE(d.meshes[1].skinned);
  cube->SetActive(false);
  EXPECT_EQ(rs.Collect().meshes.size(), 1u);
}

TEST(RenderSystem, LinesAreCollectedInWorldSpace) {
  Runtime rt;
  GameObject* o = rt.CreateObject("Laser");
  o->transform().SetLocalPosition({0, 5, 0});
  auto* line = o->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{0, 0, 0}, {0, 0, 10}};
  line->startWidth = 0.2f;
  line->endWidth = 0.1f;

  DrawList d = rt.Get<RenderSystem>().Collect();
  ASSERT_EQ(d.lines.size(), 1u);
  const LineDraw& l = d.lines[0];
  // A line holds no points itself; firstPoint and pointCount select its part of linePoints.
  ASSERT_EQ(l.pointCount, 2u);
  // The local points are moved by the object's height of 5. With useWorldSpace set below, the same
  // points are taken as they stand.
  ExpectNear(d.linePoints[l.firstPoint], {0, 5, 0});
  ExpectNear(d.linePoints[l.firstPoint + 1], {0, 5, 10});
  EXPECT_FLOAT_EQ(l.startWidth, 0.2f);
  EXPECT_FALSE(l.trail);

  line->useWorldSpace = true;
  d = rt.Get<RenderSystem>().Collect();
  ExpectNear(d.linePoints[d.lines[0].firstPoint + 1], {0, 0, 10});
}

TEST(RenderSystem, CamerasAreListedByDepthAndOnlyWhenEnabled) {
  Runtime rt;
  auto add = [&](const char* name, float depth, bool enabled) {
    auto* c = rt.CreateObject(name)->AddComponent<Camera>();
    c->depth = depth;
    c->SetEnabled(enabled);
    return c;
  };
  // The cameras are created out of depth order, so a list in creation order would fail. Lower
  // depth comes first: -1 before 1.
  add("Ui", 1, true);
  add("World", -1, true);
  add("Off", 0, false);
  DrawList d = rt.Get<RenderSystem>().Collect();
  ASSERT_EQ(d.cameras.size(), 2u);
  EXPECT_EQ(d.cameras[0].camera->gameObject().name, "World");
  EXPECT_EQ(d.cameras[1].camera->gameObject().name, "Ui");
}

}  // namespace
}  // namespace dovra
