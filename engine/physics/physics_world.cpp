#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/shape_geometry.h"

namespace dovra {
namespace {

using physics_detail::ClosestPointPrimitive;
using physics_detail::Primitive;
using physics_detail::RayPrimitive;
using physics_detail::VolumePrimitive;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

btQuaternion SafeRotation(const Quat& q) {
  const float l2 = glm::dot(q, q);
  if (!(l2 > 1e-12f) || !std::isfinite(l2)) return btQuaternion::getIdentity();
  return ToBt(q / std::sqrt(l2));
}

// Broadphase groups. A pair is considered when each side's group is in the other's mask.
enum : int {
  kStaticSolid = 1 << 0,
  kKinematicSolid = 1 << 1,
  kDynamicSolid = 1 << 2,
  kStaticTrigger = 1 << 3,
  kMovingTrigger = 1 << 4,
  kAllGroups = (1 << 5) - 1,
};

int MaskOf(int group) {
  switch (group) {
    case kStaticSolid:
      return kDynamicSolid | kMovingTrigger;
    case kKinematicSolid:
      return kDynamicSolid | kStaticTrigger | kMovingTrigger;
    case kDynamicSolid:
      return kAllGroups;
    case kStaticTrigger:
      return kKinematicSolid | kDynamicSolid | kMovingTrigger;
    case kMovingTrigger:
      return kAllGroups;
    default:
      return 0;
  }
}

// Keeps the shapes of one body from pairing with each other (user index = body slot).
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return a->getUserIndex() != b->getUserIndex();
  }
};

// Solid pairs count as touching from 1 cm apart (Bullet's resting contacts hover around 0);
// triggers from actual overlap. Once touching, a pair stays so while Bullet keeps a contact
// point for it (up to its 2 cm breaking distance), which keeps resting contacts from
// flickering in and out.
constexpr btScalar kContactEnterDistance = btScalar(0.01);
constexpr btScalar kTriggerEnterDistance = btScalar(0);
// Projectile bodies (below) stay in touch with what they struck up to this gap.
constexpr btScalar kProjectileHoldDistance = btScalar(0.02);
// They stop this far short of the surface they strike, so the next step starts outside it.
constexpr btScalar kProjectileSkin = btScalar(1e-4);
constexpr float kMinMass = 1e-7f;
constexpr btScalar kSleepLinear = btScalar(0.1);   // m/s
constexpr btScalar kSleepAngular = btScalar(0.1);  // rad/s

struct Shape {
  Primitive prim;
  btTransform objectLocal;  // in the object's frame (scaled offset)
  btTransform local;        // in the body's main frame
  bool identityLocal = false;
  bool trigger = false;
  uint64_t userId = 0;
  std::unique_ptr<btCollisionShape> bt;
  std::unique_ptr<btPairCachingGhostObject> ghost;
};

struct Body {
  uint32_t generation = 1;
  bool alive = false;
  bool enabled = false;
  bool inWorld = false;
  BodyType type = BodyType::Static;
  uint32_t layer = 0;
  uint64_t userId = 0;
  float mass = 1;
  bool useGravity = true;
  float drag = 0;
  float angularDrag = 0;
  bool continuous = false;
  // Continuous dynamic bodies: the world sweeps a sphere of this radius along each step's
  // motion itself (0: not swept) once the motion is longer than sweepThreshold.
  btScalar sweepRadius = 0;
  btScalar sweepThreshold = 0;
  btScalar sweepFraction = 1;  // this step's motion was cut to this share
  btVector3 sweepVelocity{0, 0, 0};
  // A projectile body: dynamic, continuous, one solid sphere and no trigger (bullets, bombs,
  // rockets). The world moves it itself, outside Bullet's broadphase: its sphere is swept
  // along each step's motion against every collider, it stops where it strikes one and the
  // contact is reported in that step. Projectiles do not meet each other.
  bool projectile = false;
  // A probe: kinematic, with one trigger sphere and nothing else (enemy bullets). The world
  // keeps it out of Bullet's broadphase too: each step its sphere is swept from where it was
  // to where it was placed, and what it overlaps or passed through is touching it. Probes do
  // not meet each other or projectiles.
  bool probe = false;
  uint32_t laneIndex = 0;  // in Impl::projectiles or Impl::probes while in the world
  // What a projectile rests against or has just struck (ended when it moves 2 cm away).
  struct Hold {
    BodyId other;
    uint32_t shape = 0;
    uint32_t entry = 0;  // the other body's `entries` when struck: it has not left since
  };
  std::array<Hold, 4> holds{};
  uint32_t holdCount = 0;
  uint32_t entries = 0;  // times the body entered the world
  float friction = 0.6f;
  float restitution = 0;
  std::optional<Vec3> comOverride;
  float scale = 1;
  std::vector<ShapeDef> defs;

  btTransform pose = btTransform::getIdentity();        // the object's origin
  btTransform mainOffset = btTransform::getIdentity();  // main frame in the object's frame
  bool offsetIsShift = true;  // mainOffset has no rotation (the common case: a centre of mass)
  std::vector<Shape> shapes;
  std::vector<uint32_t> solid;  // shape indices of the solid shapes (compound child order)
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  btCollisionShape* mainShape = nullptr;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody unless static
  btRigidBody* rigid = nullptr;
  bool hasGhosts = false;
  // The main object is in Bullet's world. A kinematic body with triggers only keeps it out:
  // it would touch nothing, and only its triggers need to be in the broadphase.
  bool mainInWorld = false;
  btVector3 inertiaPerKg{0, 0, 0};

  std::vector<BodyId> ignored;
  btVector3 preLinear{0, 0, 0};
  btVector3 preAngular{0, 0, 0};

  // The main frame of an object pose, and back.
  btTransform ToMain(const btTransform& objectPose) const {
    if (!offsetIsShift) return objectPose * mainOffset;
    return btTransform(objectPose.getBasis(), objectPose.getOrigin() + objectPose.getBasis() * mainOffset.getOrigin());
  }
  btTransform FromMain(const btTransform& frame) const {
    if (!offsetIsShift) return frame * mainOffset.inverse();
    return btTransform(frame.getBasis(), frame.getOrigin() - frame.getBasis() * mainOffset.getOrigin());
  }
  btTransform MainFrame() const { return object ? object->getWorldTransform() : ToMain(pose); }
};

// A pair touching after a step.
struct Touch {
  uint64_t key = 0;  // serials of the two collision objects, lower in the high half
  uint32_t sub = 0;  // trigger pairs: the other collider's shape
  ColliderRef a, b;
  btVector3 point{0, 0, 0}, normal{0, 0, 0}, relativeVelocity{0, 0, 0};

  bool operator<(const Touch& o) const { return key != o.key ? key < o.key : sub < o.sub; }
  bool SamePair(const Touch& o) const { return key == o.key && sub == o.sub; }
};

uint64_t PairKey(const btCollisionObject* a, const btCollisionObject* b) {
  uint64_t x = static_cast<uint32_t>(a->getUserIndex3());
  uint64_t y = static_cast<uint32_t>(b->getUserIndex3());
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}

bool RayAabb(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx,
             btScalar tMax, btScalar& tEnter) {
  btScalar t0 = (mn.x() - o.x()) * inv.x(), t1 = (mx.x() - o.x()) * inv.x();
  btScalar lo = std::min(t0, t1), hi = std::max(t0, t1);
  t0 = (mn.y() - o.y()) * inv.y();
  t1 = (mx.y() - o.y()) * inv.y();
  lo = std::max(lo, std::min(t0, t1));
  hi = std::min(hi, std::max(t0, t1));
  t0 = (mn.z() - o.z()) * inv.z();
  t1 = (mx.z() - o.z()) * inv.z();
  lo = std::max(lo, std::min(t0, t1));
  hi = std::min(hi, std::max(t0, t1));
  lo = std::max(lo, btScalar(0));
  tEnter = lo;
  return lo <= hi && lo <= tMax;
}

// Branch-free: the outcome is unpredictable while walking a tree.
bool SphereAabb(const btVector3& c, btScalar r2, const btVector3& mn, const btVector3& mx) {
  const btScalar dx = std::max(std::max(mn.x() - c.x(), c.x() - mx.x()), btScalar(0));
  const btScalar dy = std::max(std::max(mn.y() - c.y(), c.y() - mx.y()), btScalar(0));
  const btScalar dz = std::max(std::max(mn.z() - c.z(), c.z() - mx.z()), btScalar(0));
  return dx * dx + dy * dy + dz * dz <= r2;
}

bool SameDefs(std::span<const ShapeDef> a, std::span<const ShapeDef> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const ShapeDef& x = a[i];
    const ShapeDef& y = b[i];
    if (x.type != y.type || x.center != y.center || x.rotation != y.rotation || x.size != y.size ||
        x.radius != y.radius || x.height != y.height || x.isTrigger != y.isTrigger || x.userId != y.userId)
      return false;
  }
  return true;
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < btScalar(1e-12) &&
         std::fabs(std::fabs(t.getRotation().w()) - 1) < btScalar(1e-6);
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btGhostPairCallback ghostCallback;
  PairFilter filter;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Body> bodies;
  std::vector<uint32_t> freeSlots;
  size_t liveCount = 0;
  uint32_t nextSerial = 1;
  std::vector<btPairCachingGhostObject*> ghosts;  // those in the world
  size_t staticInWorld = 0;  // static collision objects in the world
  size_t staticAdded = 0;    // of those, added since the broadphase trees were last rebuilt

  std::vector<Touch> triggerPrev, triggerCur, contactPrev, contactCur;
  std::vector<TriggerPairEvent> triggerEnters, triggerExits;
  std::vector<ContactEvent> contactEnters, contactExits;
  btManifoldArray manifolds;

  struct StackEntry {
    const btDbvtNode* node;
    btScalar t;
  };
  mutable std::vector<StackEntry> rayStack;
  // The stack of tree walks: grown to the deepest walk once, then reused.
  struct NodeStack {
    std::vector<const btDbvtNode*> items = std::vector<const btDbvtNode*>(128);
    size_t count = 0;
    void clear() { count = 0; }
    bool empty() const { return count == 0; }
    void push_back(const btDbvtNode* n) {
      if (count == items.size()) [[unlikely]]
        Grow();
      items[count++] = n;
    }
    [[gnu::noinline]] void Grow() { items.resize(items.size() * 2); }
    const btDbvtNode* back() const { return items[count - 1]; }
    void pop_back() { --count; }
  };
  mutable NodeStack nodeStack;
  std::vector<btRigidBody*> swept;  // bodies whose motion this step was cut

  // Projectile bodies in the world, and their spheres for the queries (same order).
  struct ProjectileSphere {
    btVector3 centre{0, 0, 0};
    btScalar radius = 0;
    uint32_t slot = 0;
    uint32_t layer = 0;
  };
  std::vector<uint32_t> projectiles;
  std::vector<ProjectileSphere> projectileSpheres;
  std::vector<uint32_t> probes;
  std::vector<ProjectileSphere> probeSpheres;
  std::vector<btVector3> probeFrom;  // each probe's centre at the end of the last step
  struct TriggerCrossing {
    const btCollisionObject* ghost;
    btScalar t;
  };
  std::vector<TriggerCrossing> crossings;

  explicit Impl(const PhysicsWorldDef& def) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(def.gravity));
    // Static objects update their bounds when moved (SetPose), not every step.
    world.setForceUpdateAllAabbs(false);
    // Broadphase boxes are kept 15 cm larger than their shapes (Bullet's own default is
    // 5 cm), and moving ones reach ahead in their direction of travel by their own half
    // size, so a walking unit moves the tree and looks for new pairs every few steps rather
    // than at every one. The margin is Bullet's setting, for the whole program.
    gDbvtMargin = btScalar(0.15);
    broadphase.setVelocityPrediction(btScalar(1));
    for (auto* v : {&triggerPrev, &triggerCur, &contactPrev, &contactCur}) v->reserve(256);
    for (auto* v : {&triggerEnters, &triggerExits}) v->reserve(64);
    for (auto* v : {&contactEnters, &contactExits}) v->reserve(64);
    rayStack.reserve(128);
    manifolds.reserve(16);
    swept.reserve(64);
    projectiles.reserve(256);
    projectileSpheres.reserve(256);
    probes.reserve(256);
    probeSpheres.reserve(256);
    probeFrom.reserve(256);
    crossings.reserve(16);
  }

  ~Impl() {
    for (Body& b : bodies)
      if (b.alive) RemoveFromWorld(b, /*wake=*/false);
  }

  // --- lookup ---------------------------------------------------------------------------
  Body* Get(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    Body& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
  }
  const Body* Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }
  btRigidBody* Dynamic(BodyId id) {
    Body* b = Get(id);
    return b && b->type == BodyType::Dynamic && b->inWorld ? b->rigid : nullptr;
  }
  BodyId IdOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }
  Body& BodyOf(const btCollisionObject* o) { return bodies[static_cast<size_t>(o->getUserIndex())]; }

  ColliderRef Ref(const btCollisionObject* o, uint32_t shape) const {
    const auto slot = static_cast<uint32_t>(o->getUserIndex());
    const Body& b = bodies[slot];
    return {IdOf(slot), b.userId, shape, shape < b.shapes.size() ? b.shapes[shape].userId : 0};
  }

  // The shape of a main object's compound child (or its only solid shape).
  uint32_t SolidShape(const Body& b, int child) const {
    if (b.solid.empty()) return 0;
    if (b.compound && child >= 0 && static_cast<size_t>(child) < b.solid.size())
      return b.solid[static_cast<size_t>(child)];
    return b.solid[0];
  }

  btTransform ShapeWorld(const Body& b, uint32_t s) const {
    const Shape& sh = b.shapes[s];
    if (sh.ghost) return sh.ghost->getWorldTransform();
    const btTransform frame = b.MainFrame();
    return sh.identityLocal ? frame : frame * sh.local;
  }

  // --- construction ---------------------------------------------------------------------
  void Build(uint32_t slot) {
    Body& b = bodies[slot];
    const bool isRigid = b.type != BodyType::Static;
    const btScalar s = std::isfinite(b.scale) ? std::max(std::fabs(b.scale), 1e-6f) : 1.0f;

    b.shapes.clear();
    b.solid.clear();
    b.shapes.reserve(b.defs.size());
    btVector3 weighted(0, 0, 0), centreSum(0, 0, 0);
    btScalar volume = 0;
    for (size_t i = 0; i < b.defs.size(); ++i) {
      const ShapeDef& d = b.defs[i];
      Shape sh;
      sh.trigger = d.isTrigger;
      sh.userId = d.userId;
      sh.objectLocal = btTransform(SafeRotation(d.rotation), ToBt(d.center) * s);
      Primitive& p = sh.prim;
      p.type = d.type;
      switch (d.type) {
        case ShapeType::Box: {
          p.halfExtents = btVector3(std::fabs(d.size.x), std::fabs(d.size.y), std::fabs(d.size.z)) *
                          (s * btScalar(0.5));
          sh.bt = std::make_unique<btBoxShape>(p.halfExtents);
          break;
        }
        case ShapeType::Sphere:
          p.radius = std::fabs(d.radius) * s;
          sh.bt = std::make_unique<btSphereShape>(p.radius);
          break;
        case ShapeType::Capsule:
          p.radius = std::fabs(d.radius) * s;
          p.halfSegment = std::max(btScalar(0), std::fabs(d.height) * s * btScalar(0.5) - p.radius);
          sh.bt = std::make_unique<btCapsuleShape>(p.radius, 2 * p.halfSegment);
          break;
      }
      if (!sh.trigger) {
        b.solid.push_back(static_cast<uint32_t>(i));
        const btScalar v = VolumePrimitive(p);
        weighted += sh.objectLocal.getOrigin() * v;
        centreSum += sh.objectLocal.getOrigin();
        volume += v;
      }
      b.shapes.push_back(std::move(sh));
    }

    // The main frame: the centre of mass for rigid bodies; the only solid shape's own frame
    // for a static body with one solid shape (no compound needed).
    b.mainOffset = btTransform::getIdentity();
    if (isRigid) {
      btVector3 com(0, 0, 0);
      if (b.comOverride)
        com = ToBt(*b.comOverride);
      else if (volume > 0)
        com = weighted / volume;
      else if (!b.solid.empty())
        com = centreSum / btScalar(b.solid.size());
      b.mainOffset.setOrigin(com);
    } else if (b.solid.size() == 1) {
      b.mainOffset = b.shapes[b.solid[0]].objectLocal;
    }
    b.offsetIsShift = std::fabs(std::fabs(b.mainOffset.getRotation().w()) - 1) < btScalar(1e-7);
    if (b.offsetIsShift) b.mainOffset.setBasis(btMatrix3x3::getIdentity());
    const btTransform toMain = b.mainOffset.inverse();
    for (Shape& sh : b.shapes) {
      sh.local = toMain * sh.objectLocal;
      sh.identityLocal = IsIdentity(sh.local);
    }

    b.compound.reset();
    b.empty.reset();
    b.mainShape = nullptr;
    if (b.solid.size() == 1 && b.shapes[b.solid[0]].identityLocal) {
      b.mainShape = b.shapes[b.solid[0]].bt.get();
    } else if (!b.solid.empty()) {
      b.compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/b.solid.size() > 4,
                                                     static_cast<int>(b.solid.size()));
      for (uint32_t i : b.solid) b.compound->addChildShape(b.shapes[i].local, b.shapes[i].bt.get());
      b.mainShape = b.compound.get();
    } else if (isRigid) {
      b.empty = std::make_unique<btEmptyShape>();
      b.mainShape = b.empty.get();
    }

    const btTransform frame = b.ToMain(b.pose);
    b.object.reset();
    b.rigid = nullptr;
    if (isRigid) {
      if (b.solid.empty()) {
        b.inertiaPerKg = btVector3(1, 1, 1) / 6;  // a 1 m cube
      } else {
        b.mainShape->calculateLocalInertia(1, b.inertiaPerKg);
      }
      btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.mainShape,
                                                    b.inertiaPerKg * b.mass);
      info.m_friction = b.friction;
      info.m_restitution = b.restitution;
      info.m_linearDamping = 0;
      info.m_angularDamping = 0;
      info.m_linearSleepingThreshold = kSleepLinear;
      info.m_angularSleepingThreshold = kSleepAngular;
      info.m_startWorldTransform = frame;
      auto rb = std::make_unique<btRigidBody>(info);
      b.rigid = rb.get();
      b.object = std::move(rb);
      ConfigureRigid(b);
    } else if (!b.solid.empty()) {
      b.object = std::make_unique<btCollisionObject>();
      b.object->setCollisionShape(b.mainShape);
      b.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      b.object->setFriction(b.friction);
      b.object->setRestitution(b.restitution);
      b.object->setWorldTransform(frame);
      b.object->forceActivationState(ISLAND_SLEEPING);
    }
    if (b.object) {
      b.object->setUserIndex(static_cast<int>(slot));
      b.object->setUserIndex2(-1);
      b.object->setUserIndex3(static_cast<int>(nextSerial++));
    }

    b.hasGhosts = false;
    for (size_t i = 0; i < b.shapes.size(); ++i) {
      Shape& sh = b.shapes[i];
      if (!sh.trigger) continue;
      sh.ghost = std::make_unique<btPairCachingGhostObject>();
      sh.ghost->setCollisionShape(sh.bt.get());
      sh.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (isRigid ? btCollisionObject::CF_KINEMATIC_OBJECT
                                           : btCollisionObject::CF_STATIC_OBJECT));
      sh.ghost->forceActivationState(isRigid ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
      sh.ghost->setWorldTransform(frame * sh.local);
      sh.ghost->setUserIndex(static_cast<int>(slot));
      sh.ghost->setUserIndex2(static_cast<int>(i));
      sh.ghost->setUserIndex3(static_cast<int>(nextSerial++));
      b.hasGhosts = true;
    }
  }

  void ConfigureRigid(Body& b) {
    btRigidBody* rb = b.rigid;
    if (!rb) return;
    int flags = rb->getCollisionFlags();
    if (b.type == BodyType::Kinematic) {
      rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(0, btVector3(0, 0, 0));
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
      rb->forceActivationState(DISABLE_DEACTIVATION);
      rb->setInterpolationWorldTransform(rb->getWorldTransform());
    } else {
      rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(b.mass, b.inertiaPerKg * b.mass);
      rb->forceActivationState(ACTIVE_TAG);
    }
    ConfigureGravity(b);
    ConfigureContinuous(b);
    rb->updateInertiaTensor();
  }

  void ConfigureGravity(Body& b) {
    btRigidBody* rb = b.rigid;
    if (!rb) return;
    if (b.useGravity) {
      rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(world.getGravity());
    } else {
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
  }

  void ConfigureContinuous(Body& b) {
    btRigidBody* rb = b.rigid;
    if (!rb) return;
    btScalar extent = BT_LARGE_FLOAT;
    for (uint32_t i : b.solid) {
      const Primitive& p = b.shapes[i].prim;
      extent = std::min(extent, p.type == ShapeType::Box ? p.halfExtents.minAxis() : p.radius);
    }
    // A sphere of most of the smallest shape's size is swept from the centre of mass.
    // The world sweeps them itself (SweepContinuous) rather than through Bullet, whose
    // continuous collision sweeps every fast body twice per step through its general convex
    // casts, several times the cost of the world's own walk.
    rb->setCcdMotionThreshold(0);
    rb->setCcdSweptSphereRadius(0);
    if (b.continuous && b.type == BodyType::Dynamic && extent < BT_LARGE_FLOAT && extent > 0) {
      b.sweepThreshold = extent * btScalar(0.5);
      b.sweepRadius = extent * btScalar(0.8);
    } else {
      b.sweepThreshold = 0;
      b.sweepRadius = 0;
    }
  }

  int MainGroup(const Body& b) const {
    if (b.solid.empty()) return 0;
    switch (b.type) {
      case BodyType::Static:
        return kStaticSolid;
      case BodyType::Kinematic:
        return kKinematicSolid;
      case BodyType::Dynamic:
        return kDynamicSolid;
    }
    return 0;
  }

  bool QualifiesAsProjectile(const Body& b) const {
    return b.continuous && b.type == BodyType::Dynamic && b.rigid && !b.hasGhosts && b.shapes.size() == 1 &&
           b.solid.size() == 1 && b.shapes[0].prim.type == ShapeType::Sphere && b.shapes[0].prim.radius > 0;
  }

  Body::Hold* FindHold(Body& b, BodyId other, uint32_t shape) {
    for (uint32_t i = 0; i < b.holdCount; ++i)
      if (b.holds[i].other == other && b.holds[i].shape == shape) return &b.holds[i];
    return nullptr;
  }

  btVector3 ProjectileCentre(const Body& b) const {
    const Shape& sh = b.shapes[0];
    const btTransform& frame = b.rigid->getWorldTransform();
    return sh.identityLocal ? frame.getOrigin() : frame * sh.local.getOrigin();
  }

  void SyncProjectileSphere(const Body& b) {
    ProjectileSphere& s = projectileSpheres[b.laneIndex];
    s.centre = ProjectileCentre(b);
    s.radius = b.shapes[0].prim.radius;
    s.layer = b.layer;
  }

  bool QualifiesAsProbe(const Body& b) const {
    return b.type == BodyType::Kinematic && b.shapes.size() == 1 && b.solid.empty() && b.shapes[0].ghost &&
           b.shapes[0].prim.type == ShapeType::Sphere && b.shapes[0].prim.radius > 0;
  }

  void SyncProbeSphere(const Body& b) {
    ProjectileSphere& s = probeSpheres[b.laneIndex];
    s.centre = b.shapes[0].ghost->getWorldTransform().getOrigin();
    s.radius = b.shapes[0].prim.radius;
    s.layer = b.layer;
  }

  // Swap-removes entry i of a lane's parallel lists.
  void LaneRemove(std::vector<uint32_t>& slots, std::vector<ProjectileSphere>& spheres, uint32_t i) {
    slots[i] = slots.back();
    spheres[i] = spheres.back();
    bodies[slots[i]].laneIndex = i;
    slots.pop_back();
    spheres.pop_back();
  }

  void AddToWorld(Body& b) {
    if (b.inWorld) return;
    ++b.entries;
    if (QualifiesAsProbe(b)) {
      b.probe = true;
      b.laneIndex = static_cast<uint32_t>(probes.size());
      const auto slot = static_cast<uint32_t>(&b - bodies.data());
      probes.push_back(slot);
      probeSpheres.push_back({});
      probeSpheres.back().slot = slot;
      SyncProbeSphere(b);
      probeFrom.push_back(probeSpheres.back().centre);
      b.inWorld = true;
      return;
    }
    if (QualifiesAsProjectile(b)) {
      b.projectile = true;
      b.laneIndex = static_cast<uint32_t>(projectiles.size());
      b.holdCount = 0;
      const auto slot = static_cast<uint32_t>(&b - bodies.data());
      projectiles.push_back(slot);
      projectileSpheres.push_back({});
      projectileSpheres.back().slot = slot;
      SyncProjectileSphere(b);
      b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
      b.rigid->activate(true);
      b.inWorld = true;
      return;
    }
    b.mainInWorld = b.object && !(b.type == BodyType::Kinematic && b.solid.empty());
    if (b.mainInWorld) {
      const int group = MainGroup(b);
      if (b.rigid) {
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
        world.addRigidBody(b.rigid, group, MaskOf(group));
        if (b.type == BodyType::Dynamic) b.rigid->activate(true);
      } else {
        world.addCollisionObject(b.object.get(), group, MaskOf(group));
        ++staticInWorld;
        ++staticAdded;
      }
    }
    const int triggerGroup = b.type == BodyType::Static ? kStaticTrigger : kMovingTrigger;
    for (Shape& sh : b.shapes) {
      if (!sh.ghost) continue;
      world.addCollisionObject(sh.ghost.get(), triggerGroup, MaskOf(triggerGroup));
      ghosts.push_back(sh.ghost.get());
    }
    b.inWorld = true;
  }

  void RemoveFromWorld(Body& b, bool wake) {
    if (!b.inWorld) return;
    const bool probe = b.probe;
    if (b.probe) {
      probeFrom[b.laneIndex] = probeFrom.back();
      probeFrom.pop_back();
      LaneRemove(probes, probeSpheres, b.laneIndex);
      b.probe = false;
    } else if (b.projectile) {
      LaneRemove(projectiles, projectileSpheres, b.laneIndex);
      b.projectile = false;
      b.holdCount = 0;
    } else if (b.mainInWorld) {
      b.mainInWorld = false;
      if (wake) WakeTouching(b.object.get());
      if (b.rigid) {
        world.removeRigidBody(b.rigid);
      } else {
        world.removeCollisionObject(b.object.get());
        --staticInWorld;
      }
    }
    for (Shape& sh : b.shapes) {
      if (!sh.ghost || probe) continue;
      world.removeCollisionObject(sh.ghost.get());
      auto it = std::find(ghosts.begin(), ghosts.end(), sh.ghost.get());
      if (it != ghosts.end()) {
        *it = ghosts.back();
        ghosts.pop_back();
      }
    }
    b.inWorld = false;
    // Its pairs end silently; back in the world they begin again.
    const BodyId id = IdOf(static_cast<uint32_t>(&b - bodies.data()));
    auto involves = [&](const Touch& t) { return t.a.bodyId == id || t.b.bodyId == id; };
    std::erase_if(triggerPrev, involves);
    std::erase_if(contactPrev, involves);
  }

  // Bodies resting on a removed object would otherwise sleep in the air.
  void WakeTouching(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                 : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                               : nullptr;
      if (other) static_cast<btCollisionObject*>(other->m_clientObject)->activate();
    }
  }

  template <class F>
  void ForEachObject(Body& b, F&& f) {
    if (b.object) f(b.object.get());
    for (Shape& sh : b.shapes)
      if (sh.ghost) f(sh.ghost.get());
  }

  void LinkIgnore(Body& a, Body& b, bool ignore) {
    ForEachObject(a, [&](btCollisionObject* x) {
      ForEachObject(b, [&](btCollisionObject* y) {
        x->setIgnoreCollisionCheck(y, ignore);
        y->setIgnoreCollisionCheck(x, ignore);
        if (ignore) ClearContacts(x, y);
        // Bodies resting on each other must not sleep in the air.
        x->activate();
        y->activate();
      });
    });
  }

  // Drops the contact points of a pair so the solver stops using them at once.
  void ClearContacts(btCollisionObject* x, btCollisionObject* y) {
    if (!x->getBroadphaseHandle() || !y->getBroadphaseHandle()) return;
    btBroadphasePair* pair = broadphase.getOverlappingPairCache()->findPair(
        x->getBroadphaseHandle(), y->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return;
    manifolds.resize(0);
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
  }

  void UnlinkAllIgnores(Body& b) {
    for (BodyId other : b.ignored)
      if (Body* o = Get(other)) LinkIgnore(b, *o, false);
  }
  void RelinkAllIgnores(Body& b) {
    for (BodyId other : b.ignored)
      if (Body* o = Get(other)) LinkIgnore(b, *o, true);
  }

  // Rebuilds shapes and objects after a change of shapes, scale or centre of mass.
  void Rebuild(uint32_t slot) {
    Body& b = bodies[slot];
    const bool wasInWorld = b.inWorld;
    btVector3 lin(0, 0, 0), ang(0, 0, 0);
    if (b.rigid) {
      lin = b.rigid->getLinearVelocity();
      ang = b.rigid->getAngularVelocity();
      if (b.type == BodyType::Dynamic) b.pose = b.FromMain(b.rigid->getWorldTransform());
    }
    UnlinkAllIgnores(b);
    RemoveFromWorld(b, /*wake=*/true);
    b.object.reset();
    b.rigid = nullptr;
    b.shapes.clear();
    Build(slot);
    if (b.rigid && b.type == BodyType::Dynamic) {
      b.rigid->setLinearVelocity(lin);
      b.rigid->setAngularVelocity(ang);
    }
    RelinkAllIgnores(b);
    if (wasInWorld) AddToWorld(b);
  }

  void Place(Body& b) {
    const btTransform frame = b.ToMain(b.pose);
    if (b.projectile) {
      b.rigid->setWorldTransform(frame);
      b.rigid->setInterpolationWorldTransform(frame);
      b.rigid->activate(true);
      SyncProjectileSphere(b);
      return;
    }
    if (b.object) {
      b.object->setWorldTransform(frame);
      if (b.rigid && (b.type == BodyType::Dynamic || !b.inWorld))
        b.rigid->setInterpolationWorldTransform(frame);
      if (b.mainInWorld) world.updateSingleAabb(b.object.get());
      if (b.rigid && b.type == BodyType::Dynamic) b.rigid->activate(true);
    }
    for (Shape& sh : b.shapes) {
      if (!sh.ghost) continue;
      sh.ghost->setWorldTransform(frame * sh.local);
      if (b.inWorld && !b.probe) world.updateSingleAabb(sh.ghost.get());
    }
    if (b.probe) SyncProbeSphere(b);
  }

  // Bodies enter the broadphase one by one, which builds poor trees: after a level loads,
  // queries would walk several times the nodes they need. When a good share of the static
  // colliders is new, settle them into the broadphase's static tree and rebuild both trees.
  void MaybeOptimize() {
    if (staticAdded < 32 || staticAdded * 4 < staticInWorld) return;
    for (int i = 0; i <= btDbvtBroadphase::STAGECOUNT; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
    broadphase.optimize();
    staticAdded = 0;
  }

  // --- events ---------------------------------------------------------------------------
  bool WasTouching(const std::vector<Touch>& prev, uint64_t key, uint32_t sub) const {
    Touch probe;
    probe.key = key;
    probe.sub = sub;
    return std::binary_search(prev.begin(), prev.end(), probe);
  }

  btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    const Body& b = BodyOf(o);
    if (!b.rigid) return {0, 0, 0};
    const bool dyn = b.type == BodyType::Dynamic;
    const btVector3 lin = dyn ? b.preLinear : b.rigid->getLinearVelocity();
    const btVector3 ang = dyn ? b.preAngular : b.rigid->getAngularVelocity();
    return lin + ang.cross(p - b.rigid->getCenterOfMassPosition());
  }

  void CollectTriggers() {
    btOverlappingPairCache* worldPairs = broadphase.getOverlappingPairCache();
    triggerCur.clear();
    for (btPairCachingGhostObject* ghost : ghosts) {
      btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
      for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& gp = pairs[i];
        auto* o0 = static_cast<btCollisionObject*>(gp.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(gp.m_pProxy1->m_clientObject);
        btCollisionObject* other = o0 == ghost ? o1 : o0;
        const bool otherIsTrigger = other->getUserIndex2() >= 0;
        // A trigger pair is handled by its lower-serial trigger.
        if (otherIsTrigger && other->getUserIndex3() < ghost->getUserIndex3()) continue;
        if (!ghost->checkCollideWith(other) || !other->checkCollideWith(ghost)) continue;
        btBroadphasePair* wp =
            worldPairs->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
        if (!wp || !wp->m_algorithm) continue;
        manifolds.resize(0);
        wp->m_algorithm->getAllContactManifolds(manifolds);
        const uint64_t key = PairKey(ghost, other);
        const Body& ob = BodyOf(other);
        // One touch per manifold (a compound has one per child shape), from its deepest point.
        for (int m = 0; m < manifolds.size(); ++m) {
          const btPersistentManifold* man = manifolds[m];
          const int count = man->getNumContacts();
          if (count == 0) continue;
          int deepest = 0;
          for (int p = 1; p < count; ++p)
            if (man->getContactPoint(p).getDistance() < man->getContactPoint(deepest).getDistance())
              deepest = p;
          const btManifoldPoint& pt = man->getContactPoint(deepest);
          const bool otherFirst = man->getBody0() == other;
          const uint32_t otherShape =
              otherIsTrigger ? static_cast<uint32_t>(other->getUserIndex2())
                             : SolidShape(ob, otherFirst ? pt.m_index0 : pt.m_index1);
          if (pt.getDistance() > kTriggerEnterDistance && !WasTouching(triggerPrev, key, otherShape))
            continue;
          Touch t;
          t.key = key;
          t.sub = otherShape;
          t.a = Ref(ghost, static_cast<uint32_t>(ghost->getUserIndex2()));
          t.b = Ref(other, otherShape);
          triggerCur.push_back(t);
        }
      }
    }
  }

  void CollectContacts() {
    contactCur.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(i);
      const int count = man->getNumContacts();
      if (count == 0) continue;
      const btCollisionObject* a = man->getBody0();
      const btCollisionObject* b = man->getBody1();
      if (!a->hasContactResponse() || !b->hasContactResponse()) continue;
      if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) continue;
      int deepest = 0;
      for (int p = 1; p < count; ++p)
        if (man->getContactPoint(p).getDistance() < man->getContactPoint(deepest).getDistance())
          deepest = p;
      const btManifoldPoint& pt = man->getContactPoint(deepest);
      const uint64_t key = PairKey(a, b);
      if (pt.getDistance() > kContactEnterDistance && !WasTouching(contactPrev, key, 0)) continue;
      Touch t;
      t.key = key;
      t.a = Ref(a, SolidShape(BodyOf(a), pt.m_index0));
      t.b = Ref(b, SolidShape(BodyOf(b), pt.m_index1));
      t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      t.normal = pt.m_normalWorldOnB;
      t.relativeVelocity = PointVelocity(a, t.point) - PointVelocity(b, t.point);
      contactCur.push_back(t);
    }
  }

  bool Present(const ColliderRef& r) {
    const Body* b = Get(r.bodyId);
    return b && b->inWorld;
  }

  template <class Event, class Make>
  void Diff(std::vector<Touch>& cur, std::vector<Touch>& prev, std::vector<Event>& enters,
            std::vector<Event>& exits, Make make) {
    std::sort(cur.begin(), cur.end());
    cur.erase(std::unique(cur.begin(), cur.end(),
                          [](const Touch& x, const Touch& y) { return x.SamePair(y); }),
              cur.end());
    size_t i = 0, j = 0;
    while (i < cur.size() || j < prev.size()) {
      if (j == prev.size() || (i < cur.size() && cur[i] < prev[j])) {
        enters.push_back(make(cur[i++], true));
      } else if (i == cur.size() || prev[j] < cur[i]) {
        if (Present(prev[j].a) && Present(prev[j].b)) exits.push_back(make(prev[j], false));
        ++j;
      } else {
        ++i;
        ++j;
      }
    }
    std::swap(cur, prev);
  }

  // Continuous collision of fast dynamic bodies. Before the step each one sweeps its sphere
  // along the motion the step will give it (its velocity with gravity added, times dt)
  // against the solid shapes it may collide with; when that meets one, the body's velocity
  // for this step is cut so that it stops where it first touches, and given back after the
  // step. The contact itself is then found, and reported, at the next step.
  void SweepContinuous(float dt) {
    swept.clear();
    btAlignedObjectArray<btRigidBody*>& movers = world.getNonStaticRigidBodies();
    for (int i = 0; i < movers.size(); ++i) {
      btRigidBody* rb = movers[i];
      Body& b = BodyOf(rb);
      if (!(b.sweepRadius > 0) || !rb->isActive() || rb->isKinematicObject()) continue;
      const btVector3 gravityStep = rb->getGravity() * dt;
      const btVector3 v = rb->getLinearVelocity() + gravityStep;
      const btVector3 motion = v * dt;
      if (motion.length2() <= b.sweepThreshold * b.sweepThreshold) continue;
      const btScalar fraction = SweepSphere(rb, rb->getWorldTransform().getOrigin(), motion, b.sweepRadius);
      if (!(fraction < 1)) continue;
      // Bullet adds gravity before it moves the body: v·f − g·dt moves it by motion·f.
      rb->setLinearVelocity(v * fraction - gravityStep);
      b.sweepVelocity = v;
      b.sweepFraction = fraction;
      swept.push_back(rb);
    }
  }

  // Calls leaf(object) for every collision object in the broadphase whose box overlaps
  // [lo, hi].
  template <class Leaf>
  void WalkBox(const btVector3& lo, const btVector3& hi, Leaf&& leaf) const {
    for (const btDbvt& set : broadphase.m_sets) {
      if (!set.m_root) continue;
      nodeStack.clear();
      nodeStack.push_back(set.m_root);
      while (!nodeStack.empty()) {
        const btDbvtNode* n = nodeStack.back();
        nodeStack.pop_back();
        const btVector3& mn = n->volume.Mins();
        const btVector3& mx = n->volume.Maxs();
        if (mn.x() > hi.x() || mx.x() < lo.x() || mn.y() > hi.y() || mx.y() < lo.y() || mn.z() > hi.z() ||
            mx.z() < lo.z())
          continue;
        if (n->isinternal()) {
          nodeStack.push_back(n->childs[1]);
          nodeStack.push_back(n->childs[0]);
          continue;
        }
        leaf(static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(n->data)->m_clientObject));
      }
    }
  }

  // The box a sphere of radius r covers moving from `from` by `motion`.
  static void SweptBox(const btVector3& from, const btVector3& motion, btScalar r, btVector3& lo, btVector3& hi) {
    const btVector3 to = from + motion;
    const btVector3 grow(r, r, r);
    lo = from;
    hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= grow;
    hi += grow;
  }

  // A primitive widened by r: the region a sphere's centre of radius r enters when it touches
  // the primitive. Boxes are widened on every side, so a sphere passing their edges is
  // taken to touch a little early.
  static Primitive Widened(const Primitive& prim, btScalar r) {
    Primitive p = prim;
    if (p.type == ShapeType::Box)
      p.halfExtents += btVector3(r, r, r);
    else
      p.radius += r;
    return p;
  }

  // The share of `motion` a sphere of radius r at `from` travels before it touches a solid
  // shape `self` collides with (1 when none). Shapes it starts in, or moves out of, are not
  // hit.
  btScalar SweepSphere(const btRigidBody* self, const btVector3& from, const btVector3& motion,
                       btScalar r) const {
    const btScalar len = motion.length();
    const btVector3 d = motion / len;
    btVector3 lo, hi;
    SweptBox(from, motion, r, lo, hi);
    btScalar best = len;
    const btBroadphaseProxy* me = self->getBroadphaseHandle();
    WalkBox(lo, hi, [&](const btCollisionObject* obj) {
      if (obj->getUserIndex() == self->getUserIndex()) return;
      if (obj->getUserIndex2() >= 0 || !obj->hasContactResponse()) return;
      const btBroadphaseProxy* other = obj->getBroadphaseHandle();
      if (me && other &&
          (!(me->m_collisionFilterGroup & other->m_collisionFilterMask) ||
           !(other->m_collisionFilterGroup & me->m_collisionFilterMask)))
        return;
      if (!self->checkCollideWith(obj) || !obj->checkCollideWith(self)) return;
      const Body& b = bodies[static_cast<size_t>(obj->getUserIndex())];
      ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
        btScalar ht;
        btVector3 nrm;
        if (RayShape(Widened(b.shapes[s].prim, r), t, from, d, best, ht, nrm) && ht <= best) best = ht;
      });
    });
    return best < len ? best / len : btScalar(1);
  }

  // --- projectile bodies ------------------------------------------------------------------
  // What a projectile's sweep meets first.
  struct Strike {
    const btCollisionObject* obj = nullptr;
    uint32_t shape = 0;
    btScalar t = 0;             // distance along the motion
    btVector3 normal{0, 0, 0};  // outward from the struck shape
  };

  // Sweeps a projectile's sphere (centre `from`, radius r) along `motion` of length len:
  // the first solid it strikes, and the triggers it overlaps or crosses on the way (into
  // `crossings`, with the distance at which it enters them). A solid it touches at the start
  // stops it at once if it moves into it; one its centre starts in does not.
  Strike SweepProjectile(const btRigidBody* self, const btVector3& from, const btVector3& motion, btScalar len,
                         btScalar r) {
    Strike best;
    best.t = len;
    crossings.clear();
    const btVector3 d = len > 0 ? motion / len : btVector3(0, 0, 0);
    btVector3 lo, hi;
    SweptBox(from, motion, r, lo, hi);
    WalkBox(lo, hi, [&](const btCollisionObject* obj) {
      if (obj->getUserIndex() == self->getUserIndex()) return;
      const bool trigger = obj->getUserIndex2() >= 0;
      if (!trigger && !obj->hasContactResponse()) return;
      if (!self->checkCollideWith(obj) || !obj->checkCollideWith(self)) return;
      const Body& ob = bodies[static_cast<size_t>(obj->getUserIndex())];
      ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
        const Primitive& prim = ob.shapes[s].prim;
        const btVector3 lc = t.invXform(from);
        const btVector3 gap = lc - ClosestPointPrimitive(prim, lc);
        const btScalar g2 = gap.length2();
        if (g2 <= r * r) {
          if (trigger) {
            crossings.push_back({obj, 0});
          } else if (g2 > btScalar(1e-12) && best.t > 0) {
            const btVector3 n = t.getBasis() * (gap / std::sqrt(g2));
            if (n.dot(d) < 0) best = {obj, s, 0, n};
          }
          return;
        }
        if (!(len > 0)) return;
        btScalar ht;
        btVector3 nrm;
        if (!RayShape(Widened(prim, r), t, from, d, trigger ? len : best.t, ht, nrm)) return;
        if (trigger)
          crossings.push_back({obj, ht});
        else if (ht < best.t)
          best = {obj, s, ht, nrm};
      });
    });
    return best;
  }

  void PushProjectileContact(Body& b, const btCollisionObject* other, uint32_t otherShape, const btVector3& point,
                             const btVector3& normal) {
    Touch t;
    t.key = PairKey(b.rigid, other);
    t.a = Ref(b.rigid, b.solid[0]);
    t.b = Ref(other, otherShape);
    t.point = point;
    t.normal = normal;
    t.relativeVelocity = PointVelocity(b.rigid, point) - PointVelocity(other, point);
    contactCur.push_back(t);
  }

  // A projectile stops moving into what it touches; friction takes from its sliding speed
  // in proportion (combined friction) to the speed taken from it. `restitution` bounces.
  // Returns the change of velocity.
  static btVector3 StopAgainst(btVector3& v, const btVector3& n, btScalar friction, btScalar restitution) {
    const btScalar vn = v.dot(n);
    if (!(vn < 0)) return {0, 0, 0};
    btVector3 dv = n * (-vn * (1 + restitution));
    const btVector3 vt = v - n * vn;
    const btScalar slide = vt.length();
    if (slide > 0) dv -= vt * (std::min(slide, friction * -vn) / slide);
    v += dv;
    return dv;
  }

  void StepProjectile(Body& b, float dt) {
    btRigidBody* rb = b.rigid;
    const btScalar r = b.shapes[0].prim.radius;
    const btVector3 centre = ProjectileCentre(b);
    if (!std::isfinite(centre.length2())) return;  // placed nowhere: waits to be placed again
    btVector3 v = rb->getLinearVelocity();
    btVector3 w = rb->getAngularVelocity();
    b.preLinear = v;
    b.preAngular = w;
    const bool awake = rb->isActive();
    if (awake) {
      if (b.drag > 0) v *= std::max(0.0f, 1 - b.drag * dt);
      if (b.angularDrag > 0) w *= std::max(0.0f, 1 - b.angularDrag * dt);
      v += (rb->getGravity() + rb->getTotalForce() * rb->getInvMass()) * dt;
      w += rb->getInvInertiaTensorWorld() * rb->getTotalTorque() * dt;
    }
    rb->clearForces();
    if (!std::isfinite(v.length2()) || !std::isfinite(w.length2())) {
      // A broken velocity (from a force or a setting) would send the sphere nowhere: stop it.
      v.setZero();
      w.setZero();
    }

    // What it rested against or struck: still touching while within the hold distance.
    uint32_t kept = 0;
    for (uint32_t h = 0; h < b.holdCount; ++h) {
      const Body::Hold hold = b.holds[h];
      Body* o = Get(hold.other);
      const bool present = o && o->inWorld && o->entries == hold.entry && !o->projectile &&
                           hold.shape < o->shapes.size() && o->object;
      if (!present) {
        rb->activate(true);  // its support is gone
        continue;
      }
      const btCollisionObject* oo = o->object.get();
      if (!rb->checkCollideWith(oo) || !oo->checkCollideWith(rb)) continue;
      const btTransform t = ShapeWorld(*o, hold.shape);
      const btVector3 lc = t.invXform(centre);
      const btVector3 q = ClosestPointPrimitive(o->shapes[hold.shape].prim, lc);
      const btScalar g = (lc - q).length();
      if (!(g > btScalar(1e-6)) || g > r + kProjectileHoldDistance) continue;
      const btVector3 n = t.getBasis() * ((lc - q) / g);
      if (awake) StopAgainst(v, n, b.friction * o->friction, 0);
      b.holds[kept++] = hold;
      PushProjectileContact(b, oo, hold.shape, t * q, n);
    }
    b.holdCount = kept;
    if (!awake) return;

    const btVector3 motion = v * dt;
    const btScalar len = motion.length();
    const Strike strike = SweepProjectile(rb, centre, motion, len, r);
    const btScalar travel = strike.obj ? std::max(btScalar(0), strike.t - kProjectileSkin) : len;
    const btVector3 moved = len > 0 ? motion * (travel / len) : btVector3(0, 0, 0);
    const btVector3 end = centre + moved;

    const btScalar reach = strike.obj ? strike.t : len;
    for (const TriggerCrossing& c : crossings) {
      if (c.t > reach) continue;
      Touch t;
      t.key = PairKey(c.ghost, rb);
      t.sub = b.solid[0];
      t.a = Ref(c.ghost, static_cast<uint32_t>(c.ghost->getUserIndex2()));
      t.b = Ref(rb, b.solid[0]);
      triggerCur.push_back(t);
    }

    if (strike.obj) {
      Body& o = BodyOf(strike.obj);
      const btVector3 point = end - strike.normal * r;
      PushProjectileContact(b, strike.obj, strike.shape, point, strike.normal);
      const btVector3 dv = StopAgainst(v, strike.normal, b.friction * o.friction, b.restitution * o.restitution);
      if (o.type == BodyType::Dynamic && o.rigid && o.inWorld) {
        o.rigid->applyImpulse(-dv * b.mass, point - o.rigid->getCenterOfMassPosition());
        o.rigid->activate(true);
      }
      const BodyId other = IdOf(static_cast<uint32_t>(strike.obj->getUserIndex()));
      if (!FindHold(b, other, strike.shape)) {
        const Body::Hold hold{other, strike.shape, o.entries};
        if (b.holdCount < b.holds.size())
          b.holds[b.holdCount++] = hold;
        else
          b.holds.back() = hold;
      }
    }

    btTransform frame = rb->getWorldTransform();
    if (w.length2() > 0) btTransformUtil::integrateTransform(frame, btVector3(0, 0, 0), w, dt, frame);
    frame.setOrigin(frame.getOrigin() + moved);
    rb->setWorldTransform(frame);
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    rb->updateDeactivation(dt);
    if (rb->wantsSleeping()) {
      rb->setActivationState(ISLAND_SLEEPING);
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    SyncProjectileSphere(b);
  }

  // A probe's sphere swept from where it was at the last step to where it is now: every
  // collider (solid or trigger) it overlaps or passes touches it.
  void StepProbe(uint32_t i) {
    Body& b = bodies[probes[i]];
    const btPairCachingGhostObject* self = b.shapes[0].ghost.get();
    const btScalar r = b.shapes[0].prim.radius;
    const btVector3 from = probeFrom[i];
    const btVector3 to = probeSpheres[i].centre;
    probeFrom[i] = to;
    const btVector3 motion = to - from;
    const btScalar len = motion.length();
    if (!std::isfinite(len)) return;  // placed nowhere
    const btVector3 d = len > btScalar(1e-9) ? motion / len : btVector3(0, 0, 0);
    btVector3 lo, hi;
    SweptBox(from, motion, r, lo, hi);
    WalkBox(lo, hi, [&](const btCollisionObject* obj) {
      if (obj->getUserIndex() == self->getUserIndex()) return;
      if (!self->checkCollideWith(obj) || !obj->checkCollideWith(self)) return;
      const Body& ob = bodies[static_cast<size_t>(obj->getUserIndex())];
      ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
        const Primitive& prim = ob.shapes[s].prim;
        bool touches = false;
        for (const btVector3& at : {from, to}) {
          const btVector3 lc = t.invXform(at);
          if ((lc - ClosestPointPrimitive(prim, lc)).length2() <= r * r) touches = true;
        }
        btScalar ht;
        btVector3 nrm;
        if (!touches && len > btScalar(1e-9))
          touches = RayShape(Widened(prim, r), t, from, d, len, ht, nrm);
        if (!touches) return;
        Touch touch;
        touch.key = PairKey(self, obj);
        touch.sub = s;
        touch.a = Ref(self, 0);
        touch.b = Ref(obj, s);
        triggerCur.push_back(touch);
      });
    });
  }

  void StepProbes() {
    for (uint32_t i = 0; i < probes.size(); ++i) StepProbe(i);
  }

  // After the other bodies have moved: each projectile moves against where they are now.
  void StepProjectiles(float dt) {
    for (const uint32_t slot : projectiles) StepProjectile(bodies[slot], dt);
  }

  void Step(float dt) {
    triggerEnters.clear();
    triggerExits.clear();
    contactEnters.clear();
    contactExits.clear();
    if (!(dt > 0)) return;
    MaybeOptimize();

    btAlignedObjectArray<btRigidBody*>& movers = world.getNonStaticRigidBodies();
    for (int i = 0; i < movers.size(); ++i) {
      btRigidBody* rb = movers[i];
      Body& b = BodyOf(rb);
      b.preLinear = rb->getLinearVelocity();
      b.preAngular = rb->getAngularVelocity();
      if (b.drag > 0) rb->setLinearVelocity(b.preLinear * std::max(0.0f, 1 - b.drag * dt));
      if (b.angularDrag > 0)
        rb->setAngularVelocity(b.preAngular * std::max(0.0f, 1 - b.angularDrag * dt));
    }

    SweepContinuous(dt);
    world.stepSimulation(dt, 0, dt);
    for (btRigidBody* rb : swept) {
      // The cut motion is done; the body keeps the velocity it had, with what contacts added.
      Body& b = BodyOf(rb);
      rb->setLinearVelocity(rb->getLinearVelocity() + b.sweepVelocity * (1 - b.sweepFraction));
      b.sweepFraction = 1;
    }

    // Dynamic bodies moved: bring their triggers along and their bounds up to date so that
    // queries between steps see the new poses.
    for (int i = 0; i < movers.size(); ++i) {
      btRigidBody* rb = movers[i];
      if (!rb->isActive()) continue;
      world.updateSingleAabb(rb);
      Body& b = BodyOf(rb);
      if (!b.hasGhosts) continue;
      const btTransform& frame = rb->getWorldTransform();
      for (Shape& sh : b.shapes) {
        if (!sh.ghost) continue;
        sh.ghost->setWorldTransform(frame * sh.local);
        world.updateSingleAabb(sh.ghost.get());
      }
    }

    CollectTriggers();
    CollectContacts();
    StepProjectiles(dt);
    StepProbes();
    Diff(triggerCur, triggerPrev, triggerEnters, triggerExits,
         [](const Touch& t, bool) { return TriggerPairEvent{t.a, t.b}; });
    Diff(contactCur, contactPrev, contactEnters, contactExits, [](const Touch& t, bool enter) {
      ContactEvent e{t.a, t.b, ToGlm(t.point), ToGlm(t.normal), Vec3(0.0f)};
      if (enter) e.relativeVelocity = ToGlm(t.relativeVelocity);
      return e;
    });
  }

  // --- queries --------------------------------------------------------------------------
  // Walks the broadphase trees along a ray, nearest boxes first; `leaf` may shrink tMax.
  template <class Leaf>
  void WalkRay(const btVector3& o, const btVector3& d, btScalar& tMax, Leaf&& leaf) const {
    const btVector3 inv(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT, d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                        d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
    for (const btDbvt& set : broadphase.m_sets) {
      if (!set.m_root) continue;
      btScalar t0;
      if (!RayAabb(o, inv, set.m_root->volume.Mins(), set.m_root->volume.Maxs(), tMax, t0)) continue;
      rayStack.clear();
      rayStack.push_back({set.m_root, t0});
      while (!rayStack.empty()) {
        const StackEntry e = rayStack.back();
        rayStack.pop_back();
        if (e.t > tMax) continue;
        const btDbvtNode* n = e.node;
        if (n->isleaf()) {
          leaf(static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(n->data)->m_clientObject),
               tMax);
          continue;
        }
        btScalar ta, tb;
        const bool ha = RayAabb(o, inv, n->childs[0]->volume.Mins(), n->childs[0]->volume.Maxs(), tMax, ta);
        const bool hb = RayAabb(o, inv, n->childs[1]->volume.Mins(), n->childs[1]->volume.Maxs(), tMax, tb);
        if (ha && hb) {
          // The nearer child goes on top.
          if (ta <= tb) {
            rayStack.push_back({n->childs[1], tb});
            rayStack.push_back({n->childs[0], ta});
          } else {
            rayStack.push_back({n->childs[0], ta});
            rayStack.push_back({n->childs[1], tb});
          }
        } else if (ha) {
          rayStack.push_back({n->childs[0], ta});
        } else if (hb) {
          rayStack.push_back({n->childs[1], tb});
        }
      }
    }
  }

  bool Passes(const btCollisionObject* o, uint32_t layerMask, bool hitTriggers) const {
    const Body& b = bodies[static_cast<size_t>(o->getUserIndex())];
    if (!((layerMask >> (b.layer & 31u)) & 1u)) return false;
    return hitTriggers || o->getUserIndex2() < 0;
  }

  // Calls f(shapeIndex, worldTransform) for each shape of a collision object.
  template <class F>
  void ForEachShape(const btCollisionObject* o, F&& f) const {
    const Body& b = bodies[static_cast<size_t>(o->getUserIndex())];
    const int ghostShape = o->getUserIndex2();
    if (ghostShape >= 0) {
      f(static_cast<uint32_t>(ghostShape), o->getWorldTransform());
      return;
    }
    const btTransform& frame = o->getWorldTransform();
    for (uint32_t s : b.solid) {
      const Shape& sh = b.shapes[s];
      if (sh.identityLocal)
        f(s, frame);
      else
        f(s, frame * sh.local);
    }
  }

  bool RayShape(const Primitive& p, const btTransform& t, const btVector3& o, const btVector3& d,
                btScalar tMax, btScalar& hitT, btVector3& normal) const {
    const btVector3 lo = t.invXform(o);
    const btVector3 ld = d * t.getBasis();
    btVector3 ln;
    if (!RayPrimitive(p, lo, ld, tMax, hitT, ln)) return false;
    normal = t.getBasis() * ln;
    return true;
  }

  RayHit MakeHit(const btCollisionObject* o, uint32_t s, const btVector3& origin,
                 const btVector3& d, btScalar t, const btVector3& n) const {
    const ColliderRef r = Ref(o, s);
    RayHit h;
    h.point = ToGlm(origin + d * t);
    h.normal = ToGlm(n);
    h.distance = t;
    h.userId = r.userId;
    h.bodyId = r.bodyId;
    h.shape = r.shape;
    h.shapeUserId = r.shapeUserId;
    return h;
  }
};

// --- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  impl_->world.setGravity(ToBt(gravity));
  for (Body& b : impl_->bodies)
    if (b.alive) impl_->ConfigureGravity(b);
}
Vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->world.getGravity()); }

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
  Impl& w = *impl_;
  uint32_t slot;
  if (!w.freeSlots.empty()) {
    slot = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(w.bodies.size());
    w.bodies.emplace_back();
  }
  Body& b = w.bodies[slot];
  b.alive = true;
  b.enabled = def.enabled;
  b.inWorld = false;
  b.type = def.type;
  b.layer = def.layer & 31u;
  b.userId = def.userId;
  b.mass = std::isfinite(def.mass) ? std::max(def.mass, kMinMass) : 1.0f;
  b.useGravity = def.useGravity;
  b.drag = std::max(0.0f, def.drag);
  b.angularDrag = std::max(0.0f, def.angularDrag);
  b.continuous = def.continuous;
  b.friction = std::max(0.0f, def.friction);
  b.restitution = std::clamp(def.restitution, 0.0f, 1.0f);
  b.comOverride = def.centerOfMass;
  b.scale = def.scale;
  b.defs = def.shapes;
  b.pose = btTransform(SafeRotation(def.rotation), ToBt(def.position));
  b.ignored.clear();
  w.Build(slot);
  if (b.rigid && b.type == BodyType::Dynamic) {
    b.rigid->setLinearVelocity(ToBt(def.linearVelocity));
    b.rigid->setAngularVelocity(ToBt(def.angularVelocity));
  }
  if (b.enabled) w.AddToWorld(b);
  ++w.liveCount;
  return {slot, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  Body* b = w.Get(id);
  if (!b) return;
  w.UnlinkAllIgnores(*b);
  for (BodyId other : b->ignored)
    if (Body* o = w.Get(other)) std::erase(o->ignored, id);
  w.RemoveFromWorld(*b, /*wake=*/true);
  b->object.reset();
  b->rigid = nullptr;
  b->shapes.clear();
  b->compound.reset();
  b->empty.reset();
  b->mainShape = nullptr;
  b->defs.clear();
  b->ignored.clear();
  b->alive = false;
  if (++b->generation == 0) b->generation = 1;
  w.freeSlots.push_back(id.index);
  --w.liveCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Get(id) != nullptr; }
size_t PhysicsWorld::BodyCount() const { return impl_->liveCount; }

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  Body* b = impl_->Get(id);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (enabled)
    impl_->AddToWorld(*b);
  else
    impl_->RemoveFromWorld(*b, /*wake=*/true);
}
bool PhysicsWorld::IsEnabled(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->enabled;
}

void PhysicsWorld::SetShapes(BodyId id, std::span<const ShapeDef> shapes, float scale) {
  Body* b = impl_->Get(id);
  if (!b) return;
  // A body out of the world has no pairs to end: with the same shapes there is nothing to
  // rebuild (a pooled object coming back keeps its Bullet objects).
  if (!b->inWorld && b->scale == scale && SameDefs(b->defs, shapes)) return;
  b->defs.assign(shapes.begin(), shapes.end());
  b->scale = scale;
  impl_->Rebuild(id.index);
}
size_t PhysicsWorld::ShapeCount(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->shapes.size() : 0;
}

BodyType PhysicsWorld::GetType(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *impl_;
  Body* b = w.Get(id);
  if (!b || b->type == BodyType::Static) return;
  const BodyType type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  if (b->type == type) return;
  const bool wasInWorld = b->inWorld;
  if (b->type == BodyType::Dynamic) b->pose = b->FromMain(b->rigid->getWorldTransform());
  w.RemoveFromWorld(*b, /*wake=*/true);
  b->type = type;
  w.ConfigureRigid(*b);
  if (type == BodyType::Dynamic) {
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (wasInWorld) w.AddToWorld(*b);
}

uint64_t PhysicsWorld::GetUserId(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->userId : 0;
}
uint32_t PhysicsWorld::GetLayer(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->layer : 0;
}
void PhysicsWorld::SetLayer(BodyId id, uint32_t layer) {
  Body* b = impl_->Get(id);
  if (!b) return;
  b->layer = layer & 31u;
  if (b->projectile) impl_->SyncProjectileSphere(*b);
  if (b->probe) impl_->SyncProbeSphere(*b);
}

void PhysicsWorld::SetPose(BodyId id, const Vec3& position, const Quat& rotation) {
  Body* b = impl_->Get(id);
  if (!b) return;
  b->pose = btTransform(SafeRotation(rotation), ToBt(position));
  impl_->Place(*b);
}

Pose PhysicsWorld::GetPose(BodyId id) const {
  const Body* b = impl_->Get(id);
  if (!b) return {};
  const btTransform t = b->type == BodyType::Dynamic && b->rigid
                            ? b->FromMain(b->rigid->getWorldTransform())
                            : b->pose;
  return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  Body* b = impl_->Get(id);
  if (!b || !std::isfinite(mass)) return;
  b->mass = std::max(mass, kMinMass);
  if (b->rigid && b->type == BodyType::Dynamic) {
    b->rigid->setMassProps(b->mass, b->inertiaPerKg * b->mass);
    b->rigid->updateInertiaTensor();
    b->rigid->activate(true);
  }
}
float PhysicsWorld::GetMass(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  Body* b = impl_->Get(id);
  if (!b) return;
  b->useGravity = useGravity;
  impl_->ConfigureGravity(*b);
  if (b->rigid && b->type == BodyType::Dynamic) b->rigid->activate(true);
}
bool PhysicsWorld::GetUseGravity(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->useGravity;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
  if (Body* b = impl_->Get(id)) b->drag = std::max(0.0f, drag);
}
float PhysicsWorld::GetDrag(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->drag : 0.0f;
}
void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  if (Body* b = impl_->Get(id)) b->angularDrag = std::max(0.0f, angularDrag);
}
float PhysicsWorld::GetAngularDrag(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::SetCenterOfMass(BodyId id, const Vec3& localCenter) {
  Body* b = impl_->Get(id);
  if (!b || b->type == BodyType::Static) return;
  b->comOverride = localCenter;
  impl_->Rebuild(id.index);
}
void PhysicsWorld::ResetCenterOfMass(BodyId id) {
  Body* b = impl_->Get(id);
  if (!b || b->type == BodyType::Static) return;
  b->comOverride.reset();
  impl_->Rebuild(id.index);
}
Vec3 PhysicsWorld::GetCenterOfMass(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->rigid ? ToGlm(b->mainOffset.getOrigin()) : Vec3(0.0f);
}
Vec3 PhysicsWorld::GetWorldCenterOfMass(BodyId id) const {
  const Body* b = impl_->Get(id);
  if (!b) return Vec3(0.0f);
  return b->rigid ? ToGlm(b->rigid->getCenterOfMassPosition()) : ToGlm(b->pose.getOrigin());
}
void PhysicsWorld::SetContinuous(BodyId id, bool continuous) {
  Impl& w = *impl_;
  Body* b = w.Get(id);
  if (!b || b->continuous == continuous) return;
  b->continuous = continuous;
  w.ConfigureContinuous(*b);
  // A body becoming or ceasing to be a projectile changes who moves it.
  if (b->inWorld && w.QualifiesAsProjectile(*b) != b->projectile) {
    w.RemoveFromWorld(*b, /*wake=*/true);
    w.AddToWorld(*b);
  }
}

Vec3 PhysicsWorld::GetLinearVelocity(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->rigid ? ToGlm(b->rigid->getLinearVelocity()) : Vec3(0.0f);
}
Vec3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->rigid ? ToGlm(b->rigid->getAngularVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::SetLinearVelocity(BodyId id, const Vec3& velocity) {
  Body* b = impl_->Get(id);
  if (!b || !b->rigid || b->type != BodyType::Dynamic) return;
  b->rigid->setLinearVelocity(ToBt(velocity));
  b->rigid->activate(true);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const Vec3& velocity) {
  Body* b = impl_->Get(id);
  if (!b || !b->rigid || b->type != BodyType::Dynamic) return;
  b->rigid->setAngularVelocity(ToBt(velocity));
  b->rigid->activate(true);
}
bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->rigid && b->rigid->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId id) {
  Body* b = impl_->Get(id);
  if (b && b->rigid && b->type == BodyType::Dynamic) b->rigid->activate(true);
}

void PhysicsWorld::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
  btRigidBody* rb = impl_->Dynamic(id);
  if (!rb) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      rb->applyCentralForce(f / rb->getInvMass());
      break;
    case ForceMode::Impulse:
      rb->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb->setLinearVelocity(rb->getLinearVelocity() + f);
      break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const Vec3& force, const Vec3& position,
                                      ForceMode mode) {
  btRigidBody* rb = impl_->Dynamic(id);
  if (!rb) return;
  const btVector3 f = ToBt(force);
  const btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  const btScalar mass = 1 / rb->getInvMass();
  switch (mode) {
    case ForceMode::Force:
      rb->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      rb->applyForce(f * mass, rel);
      break;
    case ForceMode::Impulse:
      rb->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      rb->applyImpulse(f * mass, rel);
      break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const Vec3& torque, ForceMode mode) {
  btRigidBody* rb = impl_->Dynamic(id);
  if (!rb) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // torque = I·α with the world inertia (axes of infinite inertia stay locked).
      const btVector3& inv = rb->getInvInertiaDiagLocal();
      const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                           inv.z() > 0 ? 1 / inv.z() : 0);
      const btMatrix3x3& r = rb->getWorldTransform().getBasis();
      rb->applyTorque(r * (diag * (t * r)));
      break;
    }
    case ForceMode::Impulse:
      rb->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t);
      break;
  }
  rb->activate(true);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, const Vec3& position, float radius,
                                     float upwardsModifier, ForceMode mode) {
  btRigidBody* rb = impl_->Dynamic(id);
  if (!rb || !std::isfinite(force)) return;
  const Vec3 closest = ClosestPoint(id, position);
  const float d = glm::length(closest - position);
  float magnitude = force;
  if (radius > 0) {
    if (d > radius) return;
    magnitude = force * (1 - d / radius);
  }
  const Vec3 com = ToGlm(rb->getCenterOfMassPosition());
  Vec3 dir = com - (position - Vec3(0.0f, upwardsModifier, 0.0f));
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
  AddForce(id, dir * magnitude, mode);
}

void PhysicsWorld::IgnoreCollision(BodyId a, BodyId b, bool ignore) {
  Impl& w = *impl_;
  Body* x = w.Get(a);
  Body* y = w.Get(b);
  if (!x || !y || x == y) return;
  const bool already = std::find(x->ignored.begin(), x->ignored.end(), b) != x->ignored.end();
  if (already == ignore) return;
  if (ignore) {
    x->ignored.push_back(b);
    y->ignored.push_back(a);
  } else {
    std::erase(x->ignored, b);
    std::erase(y->ignored, a);
  }
  w.LinkIgnore(*x, *y, ignore);
}
bool PhysicsWorld::IsIgnoringCollision(BodyId a, BodyId b) const {
  const Body* x = impl_->Get(a);
  return x && impl_->Get(b) && std::find(x->ignored.begin(), x->ignored.end(), b) != x->ignored.end();
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
std::span<const TriggerPairEvent> PhysicsWorld::TriggerEnters() const { return impl_->triggerEnters; }
std::span<const TriggerPairEvent> PhysicsWorld::TriggerExits() const { return impl_->triggerExits; }
std::span<const ContactEvent> PhysicsWorld::ContactEnters() const { return impl_->contactEnters; }
std::span<const ContactEvent> PhysicsWorld::ContactExits() const { return impl_->contactExits; }

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) const {
  impl_->MaybeOptimize();
  const Impl& w = *impl_;
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return std::nullopt;
  const btVector3 o = ToBt(origin), d = ToBt(direction / len);
  btScalar best = std::min(maxDistance, BT_LARGE_FLOAT);
  const btCollisionObject* hitObject = nullptr;
  uint32_t hitShape = 0;
  btVector3 hitNormal(0, 0, 0);
  w.WalkRay(o, d, best, [&](const btCollisionObject* obj, btScalar& tMax) {
    if (!w.Passes(obj, layerMask, hitTriggers)) return;
    const Body& b = w.bodies[static_cast<size_t>(obj->getUserIndex())];
    w.ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
      btScalar ht;
      btVector3 n;
      if (w.RayShape(b.shapes[s].prim, t, o, d, tMax, ht, n) && ht <= tMax) {
        tMax = ht;
        hitObject = obj;
        hitShape = s;
        hitNormal = n;
      }
    });
  });
  for (const Impl::ProjectileSphere& p : w.projectileSpheres) {
    if (!((layerMask >> p.layer) & 1u)) continue;
    btScalar ht;
    if (!physics_detail::RaySphere(o, d, p.centre, p.radius, best, ht) || ht > best) continue;
    best = ht;
    hitObject = w.bodies[p.slot].object.get();
    hitShape = 0;
    hitNormal = (o + d * ht - p.centre) / p.radius;
  }
  for (const Impl::ProjectileSphere& p : w.probeSpheres) {
    if (!hitTriggers || !((layerMask >> p.layer) & 1u)) continue;
    btScalar ht;
    if (!physics_detail::RaySphere(o, d, p.centre, p.radius, best, ht) || ht > best) continue;
    best = ht;
    hitObject = w.bodies[p.slot].shapes[0].ghost.get();
    hitShape = 0;
    hitNormal = (o + d * ht - p.centre) / p.radius;
  }
  if (!hitObject) return std::nullopt;
  return w.MakeHit(hitObject, hitShape, o, d, best, hitNormal);
}

size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                uint32_t layerMask, std::span<RayHit> out, bool hitTriggers) const {
  impl_->MaybeOptimize();
  const Impl& w = *impl_;
  const float len = glm::length(direction);
  if (out.empty() || !(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return 0;
  const btVector3 o = ToBt(origin), d = ToBt(direction / len);
  const btScalar limit = std::min(maxDistance, BT_LARGE_FLOAT);
  btScalar walkMax = limit;
  size_t count = 0;
  // Insert in distance order, dropping the farthest when full.
  auto keep = [&](const btCollisionObject* obj, uint32_t s, btScalar ht, const btVector3& n) {
    if (count == out.size() && ht >= out[count - 1].distance) return;
    size_t i = count < out.size() ? count++ : count - 1;
    while (i > 0 && out[i - 1].distance > ht) {
      out[i] = out[i - 1];
      --i;
    }
    out[i] = w.MakeHit(obj, s, o, d, ht, n);
  };
  w.WalkRay(o, d, walkMax, [&](const btCollisionObject* obj, btScalar& tMax) {
    if (!w.Passes(obj, layerMask, hitTriggers)) return;
    const Body& b = w.bodies[static_cast<size_t>(obj->getUserIndex())];
    w.ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
      btScalar ht;
      btVector3 n;
      if (!w.RayShape(b.shapes[s].prim, t, o, d, limit, ht, n)) return;
      keep(obj, s, ht, n);
      if (count == out.size()) tMax = out[count - 1].distance;
    });
  });
  for (const Impl::ProjectileSphere& p : w.projectileSpheres) {
    if (!((layerMask >> p.layer) & 1u)) continue;
    btScalar ht;
    if (!physics_detail::RaySphere(o, d, p.centre, p.radius, limit, ht)) continue;
    keep(w.bodies[p.slot].object.get(), 0, ht, (o + d * ht - p.centre) / p.radius);
  }
  for (const Impl::ProjectileSphere& p : w.probeSpheres) {
    if (!hitTriggers || !((layerMask >> p.layer) & 1u)) continue;
    btScalar ht;
    if (!physics_detail::RaySphere(o, d, p.centre, p.radius, limit, ht)) continue;
    keep(w.bodies[p.slot].shapes[0].ghost.get(), 0, ht, (o + d * ht - p.centre) / p.radius);
  }
  return count;
}

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                   std::span<OverlapResult> out, bool hitTriggers) const {
  impl_->MaybeOptimize();
  const Impl& w = *impl_;
  if (out.empty() || !(radius >= 0) || !std::isfinite(radius)) return 0;
  const btVector3 c = ToBt(center);
  const btScalar r2 = radius * radius;
  size_t count = 0;
  for (const btDbvt& set : w.broadphase.m_sets) {
    if (!set.m_root) continue;
    w.nodeStack.clear();
    w.nodeStack.push_back(set.m_root);
    while (!w.nodeStack.empty() && count < out.size()) {
      const btDbvtNode* n = w.nodeStack.back();
      w.nodeStack.pop_back();
      if (!SphereAabb(c, r2, n->volume.Mins(), n->volume.Maxs())) continue;
      if (n->isinternal()) {
        w.nodeStack.push_back(n->childs[1]);
        w.nodeStack.push_back(n->childs[0]);
        continue;
      }
      const auto* obj = static_cast<const btCollisionObject*>(
          static_cast<btDbvtProxy*>(n->data)->m_clientObject);
      if (!w.Passes(obj, layerMask, hitTriggers)) continue;
      const Body& b = w.bodies[static_cast<size_t>(obj->getUserIndex())];
      w.ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
        if (count == out.size()) return;
        const btVector3 lc = t.invXform(c);
        if ((ClosestPointPrimitive(b.shapes[s].prim, lc) - lc).length2() <= r2)
          out[count++] = w.Ref(obj, s);
      });
    }
  }
  for (const Impl::ProjectileSphere& p : w.projectileSpheres) {
    if (count == out.size()) break;
    if (!((layerMask >> p.layer) & 1u)) continue;
    const btScalar reach = radius + p.radius;
    if ((p.centre - c).length2() <= reach * reach) out[count++] = w.Ref(w.bodies[p.slot].object.get(), 0);
  }
  for (const Impl::ProjectileSphere& p : w.probeSpheres) {
    if (count == out.size()) break;
    if (!hitTriggers || !((layerMask >> p.layer) & 1u)) continue;
    const btScalar reach = radius + p.radius;
    if ((p.centre - c).length2() <= reach * reach) out[count++] = w.Ref(w.bodies[p.slot].shapes[0].ghost.get(), 0);
  }
  return count;
}

Vec3 PhysicsWorld::ClosestPoint(BodyId id, const Vec3& point, int shape) const {
  const Impl& w = *impl_;
  const Body* b = w.Get(id);
  if (!b) return point;
  const btVector3 p = ToBt(point);
  auto closestOn = [&](uint32_t s) {
    const btTransform t = w.ShapeWorld(*b, s);
    return t * ClosestPointPrimitive(b->shapes[s].prim, t.invXform(p));
  };
  if (shape >= 0) {
    if (static_cast<size_t>(shape) >= b->shapes.size()) return point;
    return ToGlm(closestOn(static_cast<uint32_t>(shape)));
  }
  if (b->shapes.empty()) return ToGlm(b->MainFrame().getOrigin());
  btVector3 best(0, 0, 0);
  btScalar bestD2 = BT_LARGE_FLOAT;
  auto consider = [&](uint32_t s) {
    const btVector3 q = closestOn(s);
    const btScalar d2 = (q - p).length2();
    if (d2 < bestD2) {
      bestD2 = d2;
      best = q;
    }
  };
  if (!b->solid.empty()) {
    for (uint32_t s : b->solid) consider(s);
  } else {
    for (uint32_t s = 0; s < b->shapes.size(); ++s) consider(s);
  }
  return ToGlm(best);
}

}  // namespace dovra
