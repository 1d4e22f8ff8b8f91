// The physics components in a running scene: bodies made from scene files, poses between
// objects and bodies, enter calls on both objects, and queries.
#include <gtest/gtest.h>

#include <array>

#include "engine/physics/box_collider.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

// Counts the physics calls its object receives.
struct ContactProbe : Component {
  // Separate counters keep apart entering a trigger, leaving one and hitting a solid collider, so
  // a test can also check that one kind of call did not happen.
  int triggerEnters = 0, triggerExits = 0, collisions = 0;
  // All three handlers overwrite this, so it names the other object of the latest call of
  // whichever kind.
  std::string lastOther;
  Vec3 lastNormal{0.0f};
  void OnTriggerEnter(const TriggerEvent& e) override {
    ++triggerEnters;
    lastOther = e.otherObject->name;
  }
  void OnTriggerExit(const TriggerEvent& e) override {
    ++triggerExits;
    lastOther = e.otherObject->name;
  }
  void OnCollisionEnter(const CollisionEvent& e) override {
    ++collisions;
    lastOther = e.otherObject->name;
    // The normal is stored as this receiver gets it. The two objects in one collision see opposite
    // signs.
    lastNormal = e.normal;
  }
};

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own Runtime and
// no bodies or probes left from another test.
class ScenePhysicsTest : public ::testing::Test {
 protected:
  // ContactProbe exists only in this test, so its type is registered through the RuntimeDef before
  // any scene JSON refers to it by name.
  ScenePhysicsTest()
      : rt_([] {
          RuntimeDef d;
          d.registerTypes = [](TypeRegistry& reg) { reg.Add<ContactProbe>("ContactProbe"); };
          return d;
        }()) {}

  // Returns the first object created from the JSON array. Further entries are created too, but a
  // test can reach them only through queries. An empty result would throw at at(0).
  GameObject* Spawn(const char* json) { return rt_.InstantiateDefs(Json::parse(json), "fixture").at(0); }
  void Steps(int n) {
    // Each frame passes 0.02 s, and the expected positions below rely on that advancing physics by
    // 0.02 s: 5 frames at speed 1 move a body by 0.1.
    for (int i = 0; i < n; ++i) rt_.Frame(0.02);
  }
  ScenePhysics& physics() { return rt_.Get<ScenePhysics>(); }

  Runtime rt_;
};

TEST_F(ScenePhysicsTest, KinematicBodyEntersATriggerOnceAndLeavesItOnce) {
  // The size is the full edge length, so this zone spans -1 to 1 on each axis.
  GameObject* zone = Spawn(R"([{"name": "Zone", "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}}, {"type": "ContactProbe"}]}])");
  // At x = -5 with radius 0.5 the sphere reaches only to -4.5, well clear of the zone's face at
  // -1.
  GameObject* mover = Spawn(R"([{"name": "Mover", "position": [-5, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "ContactProbe"}]}])");
  auto* zoneProbe = zone->GetComponent<ContactProbe>();
  auto* moverProbe = mover->GetComponent<ContactProbe>();
  Steps(3);
  // Stepping while the two are apart gives the baseline: existing in the same scene raises no
  // enter call.
  EXPECT_EQ(zoneProbe->triggerEnters, 0);
  mover->transform().SetLocalPosition({0, 0, 0});
  Steps(10);  // stays inside
  // Ten steps of continued overlap still count as one enter, and both objects get the call, each
  // naming the other.
  EXPECT_EQ(zoneProbe->triggerEnters, 1);
  EXPECT_EQ(moverProbe->triggerEnters, 1);
  EXPECT_EQ(zoneProbe->lastOther, "Mover");
  EXPECT_EQ(moverProbe->lastOther, "Zone");
  // The sphere now spans 4.5 to 5.5, past the zone's face at 1, so the overlap ends.
  mover->transform().SetLocalPosition({5, 0, 0});
  Steps(2);
  EXPECT_EQ(zoneProbe->triggerExits, 1);
  EXPECT_EQ(moverProbe->triggerExits, 1);
  EXPECT_EQ(zoneProbe->triggerEnters, 1);
}

TEST_F(ScenePhysicsTest, DynamicBodyFallsOntoTheGroundAndDrivesItsObject) {
  // Centre -0.5 and height 1 put the top face at y = 0, so a ball of radius 0.5 comes to rest with
  // its centre at 0.5.
  GameObject* ground = Spawn(R"([{"name": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}, {"type": "ContactProbe"}]}])");
  GameObject* ball = Spawn(R"([{"name": "Ball", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "SphereCollider", "fields": {"radius": 0.5}},
      {"type": "ContactProbe"}]}])");
  // This is 0.2 s of falling. With gravity near 9.8 the ball drops about 0.2 and reaches a speed
  // of about 2, so the bounds below are loose.
  Steps(10);
  const float y = ball->transform().position().y;
  EXPECT_LT(y, 5.0f);
  EXPECT_GT(y, 3.0f);
  EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().y, -1.0f);
  // Another 3 s is ample for the fall and for the ball to settle.
  Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  auto* ballProbe = ball->GetComponent<ContactProbe>();
  // Resting on the ground for many steps must not raise further enter calls.
  EXPECT_EQ(ballProbe->collisions, 1);
  EXPECT_EQ(ballProbe->lastOther, "Ground");
  EXPECT_NEAR(ballProbe->lastNormal.y, 1.0f, 1e-3f);  // from the ground toward the ball
  auto* groundProbe = ground->GetComponent<ContactProbe>();
  EXPECT_EQ(groundProbe->collisions, 1);
  EXPECT_NEAR(groundProbe->lastNormal.y, -1.0f, 1e-3f);
}

TEST_F(ScenePhysicsTest, CodeMovingADynamicBodyTeleportsIt) {
  GameObject* ball = Spawn(R"([{"name": "Ball", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]}])");
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  // 5 steps × 0.02 s × speed 1 = 0.1, so nothing may damp the velocity noticeably.
  EXPECT_NEAR(ball->transform().position().x, 0.1f, 1e-3f);
  ball->transform().SetPosition({10, 0, 0});
  Steps(1);
  // The step takes over the written pose first and then integrates: 10 + 1 × 0.02 = 10.02.
  EXPECT_NEAR(ball->transform().position().x, 10.02f, 1e-3f);
  // The jump must not be turned into speed; the body keeps the velocity it had before.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(ScenePhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  GameObject* paddle = Spawn(R"([{"name": "Paddle", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]}])");
  // The unit box spans 1.1 to 2.1 and the paddle starts at -0.5 to 0.5. They meet when the
  // paddle's centre reaches 0.6, at the sixth move.
  GameObject* box = Spawn(R"([{"name": "Box", "position": [1.6, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]}])");
  // Moving 0.1 per step brings the paddle up to the box gradually instead of placing it beyond the
  // box in one jump.
  for (int i = 1; i <= 25; ++i) {
    paddle->transform().SetLocalPosition({0.1f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  auto hit = physics().Raycast({2.5f, 5, 0}, {0, -1, 0}, 10);  // paddle now spans 2..3 on x
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, paddle);
  EXPECT_FALSE(hit->rigidbody == nullptr);
  // Exact contact with the paddle's face at 3 would put the box's centre at 3.5; the bound of 3
  // leaves room for some overlap.
  EXPECT_GT(box->transform().position().x, 3.0f);  // pushed ahead of the paddle
}

TEST_F(ScenePhysicsTest, DeactivationRemovesContactsWithoutExitAndReactivationEntersAgain) {
  GameObject* zone = Spawn(R"([{"name": "Zone", "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 4, 4], "isTrigger": true}}, {"type": "ContactProbe"}]}])");
  GameObject* body = Spawn(R"([{"name": "Body", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider"}]}])");
  auto* probe = zone->GetComponent<ContactProbe>();
  // The body starts inside the zone, so the enter call comes without any movement.
  Steps(2);
  EXPECT_EQ(probe->triggerEnters, 1);
  body->SetActive(false);
  Steps(2);
  // Deactivation drops the contact silently, so code that pairs enters with exits gets no exit
  // here.
  EXPECT_EQ(probe->triggerExits, 0);
  // The last argument leaves out triggers. Without it the zone, which the ray also crosses, would
  // be hit and hide the body's absence.
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, false));
  body->SetActive(true);
  Steps(2);
  // The old contact was forgotten, so the same overlap counts as a new enter.
  EXPECT_EQ(probe->triggerEnters, 2);
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, false));
}

TEST_F(ScenePhysicsTest, DisabledColliderLeavesTheWorldAndDestroyedObjectRemovesItsBody) {
  GameObject* wall = Spawn(R"([{"name": "Wall", "components": [{"type": "BoxCollider"}]}])");
  // No step has run yet: a spawned collider can be queried at once, and the SetEnabled changes
  // below also show without a step.
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10));
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10));
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10));
  rt_.Destroy(wall);
  Steps(1);
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, {0, -1, 0}, 10));
  // Both the component layer's count and the underlying world's must return to zero, so a body
  // left behind in either one shows up.
  EXPECT_EQ(physics().BodyCount(), 0u);
  EXPECT_EQ(physics().world().BodyCount(), 0u);
}

TEST_F(ScenePhysicsTest, RaycastTestsTheLayerMaskAgainstTheObjectsLayer) {
  // The near faces of these unit boxes lie at z = 4.5, 9.5 and 1.5, all on one ray along +z, so
  // the mask alone decides which is hit.
  Spawn(R"([{"name": "Near", "layer": 3, "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
            {"name": "Far", "layer": 0, "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]},
            {"name": "Hidden", "layer": 2, "position": [0, 0, 2], "components": [{"type": "BoxCollider"}]}])");
  struct Case {
    uint32_t mask;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // The default mask skips layer 2, so the ray passes through Hidden and stops at Near, 5 - 0.5 =
  // 4.5 away. With all layers, Hidden at 1.5 comes first.
  const Case cases[] = {
      {kDefaultRaycastLayers, "Near", 4.5f},
      {kAllLayers, "Hidden", 1.5f},
      {LayerBit(0), "Far", 9.5f},
      {LayerBit(5), nullptr, 0},
  };
  for (const Case& c : cases) {
    auto hit = physics().Raycast({0, 0, 0}, {0, 0, 1}, 100, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.mask;
      continue;
    }
    ASSERT_TRUE(hit) << c.mask;
    EXPECT_EQ(hit->gameObject->name, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  }
}

TEST_F(ScenePhysicsTest, OverlapSphereFillsTheCallersBufferAndStopsWhenFull) {
  Spawn(R"([{"name": "A", "position": [1, 0, 0], "components": [{"type": "SphereCollider"}]},
            {"name": "B", "position": [-1, 0, 0], "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}]},
            {"name": "C", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Out", "position": [0, 9, 0], "components": [{"type": "BoxCollider"}]}])");
  std::array<Collider*, 8> big{};
  // A, B and C touch the sphere of radius 2, while Out starts at y = 8.5. Triggers count by
  // default; the next call excludes them and loses B.
  EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 2, big), 3u);
  EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 2, big, kAllLayers, false), 2u);
  std::array<Collider*, 2> small{};
  EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 2, small), 2u);
  // Which two of the three matches fill the buffer is left open; only the far object must not be
  // among them.
  for (Collider* c : small) EXPECT_NE(c->gameObject().name, "Out");
}

TEST_F(ScenePhysicsTest, IgnoredPairFallsThroughEvenAfterADeactivation) {
  GameObject* floor = Spawn(R"([{"name": "Floor", "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}])");
  GameObject* ball = Spawn(R"([{"name": "Ball", "position": [0, 2, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactProbe"}]}])");
  physics().IgnoreCollision(ball->GetComponent<Collider>(), floor->GetComponent<Collider>());
  // The arguments are swapped compared with the call above, because an ignored pair has no order.
  EXPECT_TRUE(physics().IsIgnoringCollision(floor->GetComponent<Collider>(), ball->GetComponent<Collider>()));
  // The pair stays ignored across a deactivation (as for a pooled projectile).
  ball->SetActive(false);
  Steps(1);
  ball->SetActive(true);
  // 1.2 s is enough to fall well past the floor. A ball stopped by it would stay above its top at
  // y = 0.5.
  Steps(60);
  EXPECT_LT(ball->transform().position().y, -2.0f);
  EXPECT_EQ(ball->GetComponent<ContactProbe>()->collisions, 0);
}

TEST_F(ScenePhysicsTest, ColliderFollowsItsObjectsScaleAndItsOwnFields) {
  GameObject* crate = Spawn(R"([{"name": "Crate", "scale": [2, 4, 2], "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 0.25, 0]}}]}])");
  // Dereferences the hit without a check, so the crate must always be under the ray.
  auto top = [&] { return physics().Raycast({0, 10, 0}, {0, -1, 0}, 20)->point.y; };
  EXPECT_NEAR(top(), 3.0f, 1e-4f);  // (0.25 + 0.5) × 4
  crate->transform().SetLocalScale({1, 1, 1});
  // The centre offset stays 0.25, so at scale 1 the top is 0.25 + 3 / 2 = 1.75. The field is
  // written directly, and a step runs before the query.
  crate->GetComponent<BoxCollider>()->size = {1, 3, 1};
  Steps(1);
  EXPECT_NEAR(top(), 1.75f, 1e-4f);
}

TEST_F(ScenePhysicsTest, ChildCollidersBelongToTheParentsBody) {
  GameObject* tank = Spawn(R"([{"name": "Tank", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "ContactProbe"}],
      "children": [{"name": "Turret", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]}]}])");
  auto hit = physics().Raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Turret");
  // The turret has no Rigidbody of its own, so the hit names the child as the object and the
  // parent's component as the body.
  EXPECT_EQ(hit->rigidbody, tank->GetComponent<Rigidbody>());
  // Parent 5 + local offset 1 + half the box's height 0.5 = 6.5.
  EXPECT_NEAR(hit->point.y, 6.5f, 1e-4f);
  // A blast below lifts the whole body, turret included.
  tank->GetComponent<Rigidbody>()->AddExplosionForce(10, {0, 0, 0}, 20, 0, ForceMode::Impulse);
  Steps(5);
  EXPECT_GT(tank->transform().position().y, 5.0f);
}

TEST_F(ScenePhysicsTest, ExplosionForceReachesOnlyBodiesInItsRadius) {
  GameObject* near = Spawn(R"([{"name": "Near", "position": [3, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]}])");
  GameObject* far = Spawn(R"([{"name": "Far", "position": [15, 0, 0], "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]}])");
  for (GameObject* g : {near, far})
    g->GetComponent<Rigidbody>()->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
  // The impulse shows in the velocity straight away, with no step between.
  EXPECT_GT(near->GetComponent<Rigidbody>()->velocity().x, 1.0f);
  // Exact equality is intended: a body 15 away with a blast radius of 10 gets no push at all, not
  // merely a weak one.
  EXPECT_EQ(far->GetComponent<Rigidbody>()->velocity(), Vec3(0.0f));
}

TEST_F(ScenePhysicsTest, MovePositionPlacesAKinematicBodyAtTheNextStep) {
  GameObject* door = Spawn(R"([{"name": "Door", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]}])");
  door->GetComponent<Rigidbody>()->MovePosition({0, 3, 0});
  // MovePosition only records the target; the transform keeps its old value until the next step.
  EXPECT_EQ(door->transform().position().y, 0.0f);
  Steps(1);
  EXPECT_NEAR(door->transform().position().y, 3.0f, 1e-5f);
  EXPECT_TRUE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20));
  // The collider moved along with the object: 3 + 0.5 = 3.5.
  EXPECT_NEAR(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20)->point.y, 3.5f, 1e-4f);
}

}  // namespace
}  // namespace dovra
