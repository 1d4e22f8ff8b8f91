#pragma once
// The scene's physics (a module: rt.Get<ScenePhysics>()): the PhysicsWorld behind the
// Rigidbody and collider components, their contact and trigger calls, and the queries of
// game code.
//
// Bodies. One body per object with a Rigidbody (its colliders and those of its descendants
// without a Rigidbody of their own are its shapes) and one static body per object with
// colliders but no Rigidbody above it. Bodies are made when their object becomes active (at
// the next fixed step or query, whichever comes first), leave the world while it is inactive
// (ending their contacts without exit calls; reactivated, what they touch enters again) and
// are removed with the object.
//
// Each fixed step (FramePhase::FixedStep, after FixedUpdate): static and kinematic bodies are
// placed at their objects' poses, dynamic bodies moved by code are teleported, the world
// steps, and dynamic bodies write their poses back to their objects. Then
// (FramePhase::AfterFixedStep) OnTriggerEnter / OnTriggerExit / OnCollisionEnter reach every
// component of both objects (the collider's object, and the Rigidbody's object when that is
// another one), enabled or not, as long as the object is still active. A pair is reported
// once when it begins touching.
//
// Queries see the poses of the last step (or of activation) and include triggers unless told
// otherwise. Layer masks test the layer of the body's object (GameObject::layer).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collision_events.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/ref.h"

namespace dovra {

class Runtime;
class GameObject;
class Collider;
class Rigidbody;

// Every layer but 2 ("Ignore Raycast"): the default of ray casts.
inline constexpr uint32_t kDefaultRaycastLayers = ~LayerBit(2);

struct RaycastHit {
  Vec3 point{0.0f};   // world, metres
  Vec3 normal{0.0f};  // unit surface normal, facing the ray's origin
  float distance = 0; // metres from the origin
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the body the collider moves with, or null
};

// One body of the scene and what it is made of (internal to the module and the components).
struct PhysicsBodyRecord {
  uint64_t id = 0;
  GameObject* object = nullptr;  // the body's object, valid while the record exists
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;  // attached: enabled, on active objects
  BodyId body;
  BodyType type = BodyType::Static;
  bool inWorld = false;
  bool dirty = false;
  size_t listIndex = 0;
  // Last synchronised state.
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  int layer = 0;
  float mass = 1, drag = 0, angularDrag = 0;
  bool useGravity = true, kinematic = false, continuous = false;
};

class ScenePhysics {
 public:
  explicit ScenePhysics(Runtime& rt);
  ~ScenePhysics();
  ScenePhysics(const ScenePhysics&) = delete;
  ScenePhysics& operator=(const ScenePhysics&) = delete;

  PhysicsWorld& world() { return world_; }
  void SetGravity(const Vec3& g) { world_.SetGravity(g); }
  Vec3 Gravity() const { return world_.Gravity(); }

  // The nearest collider on the ray within maxDistance among the layers of layerMask.
  // `direction` need not be unit; a ray starting inside a collider does not hit it.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = PhysicsWorld::kInfinity,
                                    uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  // Colliders touching the sphere, written into the caller's buffer in the order found; stops
  // when it is full. Returns the count written. Allocates nothing once warmed up.
  size_t OverlapSphere(const Vec3& center, float radius, std::span<Collider*> out,
                       uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  // The two colliders' bodies stop touching each other (no contacts or trigger calls between
  // them; it holds for every collider of those two bodies); false restores the pair. Holds
  // while both colliders exist, across deactivation.
  void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  bool IsIgnoringCollision(Collider* a, Collider* b);

  // Makes pending bodies now (queries and the Rigidbody calls do it themselves).
  void Flush();
  size_t BodyCount() const { return list_.size(); }

  // --- used by the components ---
  void Register(Collider& c);
  void Unregister(Collider& c);
  void MarkDirty(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void MarkDirty(Rigidbody& rb);
  // Flushes and applies changed settings; returns the body (null while out of the world).
  BodyId Sync(const Rigidbody& rb);

 private:
  PhysicsBodyRecord& RecordOf(GameObject& obj);
  void DropRecord(PhysicsBodyRecord& r);
  void Rebuild(PhysicsBodyRecord& r);
  void ApplySettings(PhysicsBodyRecord& r);
  void ApplyIgnores(PhysicsBodyRecord& r);
  Rigidbody* BodyFor(Collider& c) const;
  Collider* ColliderOf(uint64_t shapeUserId) const;
  void BeforeStep();
  void AfterStep();
  void Deliver();

  Runtime& rt_;
  PhysicsWorld world_;
  int stepHook_ = 0, eventHook_ = 0;
  uint64_t nextId_ = 1;
  std::unordered_map<GameObject*, std::unique_ptr<PhysicsBodyRecord>> records_;
  std::vector<PhysicsBodyRecord*> list_;
  std::unordered_map<uint64_t, Collider*> colliders_;
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyRigidbodies_;
  std::vector<PhysicsBodyRecord*> dirtyRecords_;
  std::vector<std::pair<uint64_t, uint64_t>> ignored_;  // collider ids, smaller first; sorted
  std::vector<ShapeDef> shapeScratch_;
  std::vector<Collider*> colliderScratch_;
  std::vector<OverlapResult> overlapScratch_;
  struct Pending {
    bool trigger;
    bool enter;
    Ref<Collider> a, b;
    Vec3 point, normal, relativeVelocity;  // contacts: normal from b toward a
  };
  std::vector<Pending> pending_;
};

}  // namespace dovra
