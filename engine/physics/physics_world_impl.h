#pragma once
// The physics world's inner state (PhysicsWorld::Impl) and its helpers, internal to
// engine/physics: physics_world.cpp has the public operations and queries,
// physics_world_impl.cpp bodies, pairs, events and the step, physics_world_projectiles.cpp the
// bodies the world moves itself.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"

namespace dovra::physics_detail {

using physics_detail::ClosestPointPrimitive;
using physics_detail::Primitive;
using physics_detail::RayPrimitive;
using physics_detail::VolumePrimitive;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline btQuaternion SafeRotation(const Quat& q) {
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

inline int MaskOf(int group) {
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

inline uint64_t PairKey(const btCollisionObject* a, const btCollisionObject* b) {
  uint64_t x = static_cast<uint32_t>(a->getUserIndex3());
  uint64_t y = static_cast<uint32_t>(b->getUserIndex3());
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}

inline bool RayAabb(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx,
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
inline bool SphereAabb(const btVector3& c, btScalar r2, const btVector3& mn, const btVector3& mx) {
  const btScalar dx = std::max(std::max(mn.x() - c.x(), c.x() - mx.x()), btScalar(0));
  const btScalar dy = std::max(std::max(mn.y() - c.y(), c.y() - mx.y()), btScalar(0));
  const btScalar dz = std::max(std::max(mn.z() - c.z(), c.z() - mx.z()), btScalar(0));
  return dx * dx + dy * dy + dz * dz <= r2;
}

inline bool SameDefs(std::span<const ShapeDef> a, std::span<const ShapeDef> b) {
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

inline bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < btScalar(1e-12) &&
         std::fabs(std::fabs(t.getRotation().w()) - 1) < btScalar(1e-6);
}

}  // namespace dovra::physics_detail

namespace dovra {

using namespace physics_detail;  // NOLINT(google-build-using-namespace): the world's own files only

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
    int64_t cell = 0;     // its cell of the lane's grid
    bool inGrid = false;  // false while placed nowhere (not finite)
  };
  std::vector<uint32_t> projectiles;
  std::vector<ProjectileSphere> projectileSpheres;
  std::vector<uint32_t> probes;
  std::vector<ProjectileSphere> probeSpheres;
  std::vector<btVector3> probeFrom;  // each probe's centre at the end of the last step
  // Where the lane spheres stand, by columns of the ground (cells of x and z), for the overlap
  // queries: each sphere moves between cells as it is synchronised, so a query visits only
  // the cells its reach covers.
  struct LaneGrid {
    static constexpr btScalar kCell = 16;                          // metres
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;     // cell key → body slots
    btScalar maxRadius = 0;                                       // of every sphere placed so far
  };
  LaneGrid projectileGrid, probeGrid;
  mutable std::vector<uint32_t> laneHits;  // scratch of ForEachLaneSphereNear
  struct TriggerCrossing {
    const btCollisionObject* ghost;
    btScalar t;
  };
  std::vector<TriggerCrossing> crossings;

  explicit Impl(const PhysicsWorldDef& def);
  ~Impl();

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
  void Build(uint32_t slot);

  void ConfigureRigid(Body& b);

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

  void ConfigureContinuous(Body& b);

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
    GridPlace(projectileGrid, s);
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
    GridPlace(probeGrid, s);
  }

  // Swap-removes entry i of a lane's parallel lists.
  void LaneRemove(std::vector<uint32_t>& slots, std::vector<ProjectileSphere>& spheres, LaneGrid& grid, uint32_t i) {
    GridErase(grid, spheres[i]);
    slots[i] = slots.back();
    spheres[i] = spheres.back();
    bodies[slots[i]].laneIndex = i;
    slots.pop_back();
    spheres.pop_back();
  }

  // Calls f(sphere, object) for the projectile spheres on a layer of the mask and, when
  // triggers count, the probe spheres too: the queries' share of the bodies outside the
  // broadphase. Returning false from f stops.
  template <class F>
  void ForEachLaneSphere(uint32_t layerMask, bool hitTriggers, F&& f) const {
    for (const ProjectileSphere& p : projectileSpheres)
      if (((layerMask >> p.layer) & 1u) && !f(p, static_cast<const btCollisionObject*>(bodies[p.slot].object.get())))
        return;
    if (!hitTriggers) return;
    for (const ProjectileSphere& p : probeSpheres)
      if (((layerMask >> p.layer) & 1u) &&
          !f(p, static_cast<const btCollisionObject*>(bodies[p.slot].shapes[0].ghost.get())))
        return;
  }

  static bool LaneCell(btScalar v, int32_t& cell) {
    if (!std::isfinite(v)) return false;
    cell = static_cast<int32_t>(std::clamp<btScalar>(std::floor(v / LaneGrid::kCell), -1e9f, 1e9f));
    return true;
  }
  static int64_t LaneKey(int32_t x, int32_t z) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z));
  }
  static void GridErase(LaneGrid& g, ProjectileSphere& s) {
    if (!s.inGrid) return;
    std::vector<uint32_t>& v = g.cells[s.cell];
    auto it = std::find(v.begin(), v.end(), s.slot);
    if (it != v.end()) {
      *it = v.back();
      v.pop_back();
    }
    s.inGrid = false;
  }
  static void GridPlace(LaneGrid& g, ProjectileSphere& s) {
    int32_t x, z;
    if (!LaneCell(s.centre.x(), x) || !LaneCell(s.centre.z(), z)) {  // placed nowhere
      GridErase(g, s);
      return;
    }
    const int64_t key = LaneKey(x, z);
    if (s.inGrid && s.cell == key) return;
    GridErase(g, s);
    g.cells[key].push_back(s.slot);
    s.cell = key;
    s.inGrid = true;
    g.maxRadius = std::max(g.maxRadius, s.radius);
  }

  // As ForEachLaneSphere, for the spheres whose column may meet the sphere of `reach` around
  // `c`; in the same order (lane order), so a query gives the same answer as the full walk.
  template <class F>
  void ForEachLaneSphereNear(const btVector3& c, btScalar reach, uint32_t layerMask, bool hitTriggers, F&& f) const {
    auto lane = [&](const LaneGrid& g, const std::vector<ProjectileSphere>& spheres, bool probe) {
      const btScalar r = reach + g.maxRadius;
      int32_t x0, x1, z0, z1;
      laneHits.clear();
      if (LaneCell(c.x() - r, x0) && LaneCell(c.x() + r, x1) && LaneCell(c.z() - r, z0) && LaneCell(c.z() + r, z1) &&
          (int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1) <= 64) {
        for (int32_t x = x0; x <= x1; ++x)
          for (int32_t z = z0; z <= z1; ++z) {
            auto it = g.cells.find(LaneKey(x, z));
            if (it == g.cells.end()) continue;
            for (const uint32_t slot : it->second) laneHits.push_back(bodies[slot].laneIndex);
          }
        std::sort(laneHits.begin(), laneHits.end());
      } else {
        for (uint32_t i = 0; i < spheres.size(); ++i) laneHits.push_back(i);  // a query wider than the grid's reach
      }
      for (const uint32_t i : laneHits) {
        const ProjectileSphere& p = spheres[i];
        if (!((layerMask >> p.layer) & 1u)) continue;
        const btCollisionObject* obj = probe ? static_cast<const btCollisionObject*>(bodies[p.slot].shapes[0].ghost.get())
                                             : static_cast<const btCollisionObject*>(bodies[p.slot].object.get());
        if (!f(p, obj)) return false;
      }
      return true;
    };
    if (!lane(projectileGrid, projectileSpheres, false) || !hitTriggers) return;
    lane(probeGrid, probeSpheres, true);
  }

  void AddToWorld(Body& b);

  void RemoveFromWorld(Body& b, bool wake);

  // Bodies resting on a removed object would otherwise sleep in the air.
  void WakeTouching(btCollisionObject* o);

  template <class F>
  void ForEachObject(Body& b, F&& f) {
    if (b.object) f(b.object.get());
    for (Shape& sh : b.shapes)
      if (sh.ghost) f(sh.ghost.get());
  }

  void LinkIgnore(Body& a, Body& b, bool ignore);

  // Drops the contact points of a pair so the solver stops using them at once.
  void ClearContacts(btCollisionObject* x, btCollisionObject* y);

  void UnlinkAllIgnores(Body& b);
  void RelinkAllIgnores(Body& b);

  // Rebuilds shapes and objects after a change of shapes, scale or centre of mass.
  void Rebuild(uint32_t slot);

  void Place(Body& b);

  // Bodies enter the broadphase one by one, which builds poor trees: after a level loads,
  // queries would walk several times the nodes they need. When a good share of the static
  // colliders is new, settle them into the broadphase's static tree and rebuild both trees.
  void MaybeOptimize();

  // --- events ---------------------------------------------------------------------------
  bool WasTouching(const std::vector<Touch>& prev, uint64_t key, uint32_t sub) const {
    Touch probe;
    probe.key = key;
    probe.sub = sub;
    return std::binary_search(prev.begin(), prev.end(), probe);
  }

  btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p);

  void CollectTriggers();

  void CollectContacts();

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
  void SweepContinuous(float dt);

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
                       btScalar r) const;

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
                         btScalar r);

  void PushProjectileContact(Body& b, const btCollisionObject* other, uint32_t otherShape, const btVector3& point,
                             const btVector3& normal);

  // A projectile stops moving into what it touches; friction takes from its sliding speed
  // in proportion (combined friction) to the speed taken from it. `restitution` bounces.
  // Returns the change of velocity.
  static btVector3 StopAgainst(btVector3& v, const btVector3& n, btScalar friction, btScalar restitution);

  void StepProjectile(Body& b, float dt);

  // A probe's sphere swept from where it was at the last step to where it is now: every
  // collider (solid or trigger) it overlaps or passes touches it.
  void StepProbe(uint32_t i);

  void StepProbes();

  // After the other bodies have moved: each projectile moves against where they are now.
  void StepProjectiles(float dt);

  void Step(float dt);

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
                btScalar tMax, btScalar& hitT, btVector3& normal) const;

  RayHit MakeHit(const btCollisionObject* o, uint32_t s, const btVector3& origin,
                 const btVector3& d, btScalar t, const btVector3& n) const;
};

}  // namespace dovra
