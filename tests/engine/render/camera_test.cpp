/*
 * Checks which camera counts as the main one and how a camera maps between world, screen and
 * viewport. The selection tests build small scenes from JSON or code and ask Camera::main for the
 * winner. The projection tests share one tilted camera on a 1280 by 720 screen, so a mixed-up axis
 * or a forgotten rotation shows up in the numbers. World points are taken to the screen and back
 * through rays, and the screen is then resized to show that the mapping reads its current size.
 */
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "tests/engine/expect_near.h"

namespace dovra {
namespace {

// One scene and the object whose camera should win. The names are compared as strings, so each
// scene gives its objects distinct names.
struct MainCase {
  const char* what;
  const char* objects;
  const char* expected;  // name of the main camera's object, "" for none
};

TEST(Camera, MainIsTheFirstEnabledTaggedCameraElseTheFirstEnabledOne) {
  const MainCase cases[] = {
      {"tagged wins over an earlier untagged one",
       R"([{"name": "A", "components": [{"type": "Camera"}]},
           {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "B"},
      {"a disabled tagged camera is passed over",
       R"([{"name": "A", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
           {"name": "B", "components": [{"type": "Camera"}]}])",
       "B"},
      {"a tagged camera on an inactive object is passed over",
       R"([{"name": "A", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
           {"name": "B", "components": [{"type": "Camera", "enabled": false}]},
           {"name": "C", "components": [{"type": "Camera"}]}])",
       "C"},
      {"the first of two tagged cameras",
       R"([{"name": "A", "tag": "MainCamera", "components": [{"type": "Camera"}]},
           {"name": "B", "tag": "MainCamera", "components": [{"type": "Camera"}]}])",
       "A"},
      {"no enabled camera",
       R"([{"name": "A", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
           {"name": "B"}])",
       ""},
  };
  for (const MainCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh runtime for each case keeps cameras of earlier scenes out of the search.
    Runtime rt;
    rt.InstantiateDefs(Json::parse(c.objects), "fixture");
    Camera* main = Camera::main(rt);
    // No main camera is a valid result: null is turned into an empty string to match the "" of the
    // last case.
    EXPECT_EQ(main ? main->gameObject().name : std::string(), c.expected);
  }
}

TEST(Camera, MainFollowsDestruction) {
  Runtime rt;
  GameObject* tagged = rt.CreateObject("Tagged");
  tagged->tag = "MainCamera";
  tagged->AddComponent<Camera>();
  rt.CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(rt)->gameObject().name, "Tagged");
  rt.Destroy(tagged);
  // The frame lets the destruction take effect before main is asked again; the untagged camera
  // then takes over.
  rt.Frame(0.02);
  EXPECT_EQ(Camera::main(rt)->gameObject().name, "Other");
}

// The camera is both moved and rotated, so world axes and view axes differ and tests must work
// from the transform's own directions.
class CameraProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is set explicitly because the expected pixels depend on it: the centre is (640,
    // 360) and the aspect 1280 / 720.
    rt.Get<Screen>().SetSize(1280, 720);
    GameObject* o = rt.CreateObject("Cam");
    o->transform().SetLocalPosition({3, 10, -20});
    o->transform().SetLocalEulerAngles({15, 30, 0});  // looks down a little and to the right
    cam = o->AddComponent<Camera>();
  }
  Runtime rt;
  Camera* cam = nullptr;
};

TEST_F(CameraProjection, ScreenEdgesMatchTheFieldOfViewAndAxes) {
  const Transform& t = cam->transform();
  const float d = 10.0f;
  // Half the field of view spans the centre to the top edge. At d = 10 that is tan(30°) * 10,
  // about 5.77 units up, and times the aspect about 10.26 units to the right edge.
  const float tanHalf = std::tan(glm::radians(30.0f));  // vertical fov 60
  const Vec3 ahead = t.position() + t.forward() * d;
  // The z of a screen point is the distance along the camera's forward axis, not a 0 to 1 depth,
  // so it comes back as d here and stays d for the points at the edges.
  ExpectNear(cam->WorldToScreenPoint(ahead), {640, 360, d});
  // Right of the view is +x on screen, up is +y; the top edge is at half the vertical field
  // of view, the right edge at that times the aspect.
  ExpectNear(cam->WorldToScreenPoint(ahead + t.up() * (tanHalf * d)), {640, 720, d});
  ExpectNear(cam->WorldToScreenPoint(ahead + t.right() * (tanHalf * d * 1280.0f / 720.0f)), {1280, 360, d});
  EXPECT_LT(cam->WorldToScreenPoint(t.position() - t.forward()).z, 0.0f);  // behind
}

TEST_F(CameraProjection, ScreenRaysAndWorldToScreenRoundTrip) {
  const Vec3 worldPoints[] = {{0, 0, 0}, {5, 2, 8}, {-30, 4, 60}, {3, 9, 0}};
  for (const Vec3& p : worldPoints) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    // The point has to lie in front of the camera, or the ray through its pixel would not lead to
    // it.
    ASSERT_GT(s.z, 0.0f);
    const Ray ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray from the near plane passes through the point.
    const float along = glm::dot(p - ray.origin, ray.direction);
    EXPECT_GT(along, 0.0f);
    ExpectNear(ray.GetPoint(along), p, 2e-3f);
    // ScreenToWorldPoint needs the z from WorldToScreenPoint as well as the pixel, since a pixel
    // alone only fixes a ray.
    ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
  }
  const Vec2 pixels[] = {{0, 0}, {1280, 720}, {100, 650}, {640, 360}};
  for (const Vec2& px : pixels) {
    const Ray ray = cam->ScreenPointToRay(px);
    // The ray starts on the near plane, not at the camera: its origin measured along forward
    // equals nearClipPlane, for corner pixels as well as the centre.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()), cam->nearClipPlane,
                1e-4f);
    const Vec3 back = cam->WorldToScreenPoint(ray.GetPoint(25.0f));
    EXPECT_NEAR(back.x, px.x, 1e-2f);
    EXPECT_NEAR(back.y, px.y, 1e-2f);
  }
}

TEST_F(CameraProjection, ViewportRaysMatchScreenRaysAndFollowTheScreenSize) {
  // Viewport coordinates are fractions of the screen from the same lower left origin: 0.25 * 1280
  // = 320 and 0.75 * 720 = 540.
  const Ray a = cam->ViewportPointToRay({0.25f, 0.75f});
  const Ray b = cam->ScreenPointToRay({320, 540});
  ExpectNear(a.origin, b.origin, 1e-5f);
  ExpectNear(a.direction, b.direction, 1e-5f);

  // At 10 ahead and 3 to the right, the point sits 0.3 / (tan(30°) * aspect) of the way from the
  // centre to the right edge: about 0.29 on the wide screen and 0.52 on the square one.
  const Vec3 p = cam->transform().position() + cam->transform().forward() * 10.0f + cam->transform().right() * 3.0f;
  const Vec3 wide = cam->WorldToScreenPoint(p);
  rt.Get<Screen>().SetSize(600, 600);
  const Vec3 square = cam->WorldToScreenPoint(p);
  // The point is level with the view axis, so it stays at half the height, now 300.
  EXPECT_NEAR(square.y, 300.0f, 1e-3f);
  // A narrower screen shows less to the sides: the same point sits further out.
  EXPECT_GT((square.x - 300.0f) / 300.0f, (wide.x - 640.0f) / 640.0f);
  const Vec3 vp = cam->WorldToViewportPoint(p);
  EXPECT_NEAR(vp.x, square.x / 600.0f, 1e-5f);
}

}  // namespace
}  // namespace dovra
