/*
 * Wraps a Bullet simulation behind BodyId handles. Calls about one body look its handle up in
 * Impl's slots, and a stale or null handle makes setters do nothing and getters return a default.
 * CreateBody fills a slot, builds the Bullet objects and enters them into the world; changes of
 * shape, centre of mass or type rebuild the body or take it out and put it back. Step fills the
 * event lists that the accessors expose. Ray and overlap queries first walk the broadphase trees,
 * then test the projectile spheres, which are kept separately.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/physics/physics_world_impl.h"

namespace dovra {

// --- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Bullet stores gravity in each rigid body, and the world's setter reaches only bodies inside it.
// Going through every live slot also covers disabled bodies, which would otherwise return with the
// old value.
void PhysicsWorld::SetGravity(const Vec3& gravity) {
  impl_->world.setGravity(ToBt(gravity));
  for (Body& b : impl_->bodies)
    if (b.alive) impl_->ConfigureGravity(b);
}
Vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->world.getGravity()); }

// Reuses the last freed slot before growing the list. A reused slot still has its former owner's
// settings, so every setting is written again here; the generation is kept, because DestroyBody
// has already raised it to tell the new handle from old ones.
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
  // Layers wrap instead of failing: 33 becomes 1.
  b.layer = def.layer & 31u;
  b.userId = def.userId;
  // Bullet takes a mass of zero as immovable, so zero and negative values are raised to kMinMass.
  // NaN and infinity would get through max, hence the separate fallback to 1 kg.
  b.mass = std::isfinite(def.mass) ? std::max(def.mass, kMinMass) : 1.0f;
  b.useGravity = def.useGravity;
  // With 0.0f as the first argument a NaN also ends up as 0, because 0 < NaN is false and max then
  // returns its first argument.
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
  // Velocities live in the Bullet body, so they can be set only after Build has made it. Starting
  // velocities of static and kinematic definitions are not used.
  if (b.rigid && b.type == BodyType::Dynamic) {
    b.rigid->setLinearVelocity(ToBt(def.linearVelocity));
    b.rigid->setAngularVelocity(ToBt(def.angularVelocity));
  }
  if (b.enabled) w.AddToWorld(b);
  ++w.liveCount;
  return {slot, b.generation};
}

// Undoes CreateBody in dependency order: ignore links while both bodies still exist, then the
// world's pointers to the object, then the object, and last the shapes it points to. Freeing a
// shape earlier would leave Bullet with a dangling pointer.
void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& w = *impl_;
  Body* b = w.Get(id);
  if (!b) return;
  w.UnlinkAllIgnores(*b);
  // IgnoreCollision refuses a body paired with itself, so this loop never erases from the list it
  // is walking.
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
  // Raising the generation makes old handles stale: after {3, 1} is destroyed, slot 3 hands out
  // {3, 2}. On overflow 0 is skipped, since it marks the null handle.
  if (++b->generation == 0) b->generation = 1;
  w.freeSlots.push_back(id.index);
  --w.liveCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Get(id) != nullptr; }
size_t PhysicsWorld::BodyCount() const { return impl_->liveCount; }

// Disabling keeps the slot, the handle and the Bullet objects, so enabling again needs no rebuild.
// The early return keeps a repeated call from adding the body to the world twice.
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

// Switches between kinematic and dynamic; static bodies are left alone. The body leaves the world
// before its type changes and comes back afterwards, because Bullet sorts bodies by their flags
// and mass when they are added. One that was outside stays outside.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& w = *impl_;
  Body* b = w.Get(id);
  if (!b || b->type == BodyType::Static) return;
  const BodyType type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  if (b->type == type) return;
  const bool wasInWorld = b->inWorld;
  // While dynamic, the current pose is in Bullet and b->pose may be old. Without this copy the
  // body would jump back to the old pose, since GetPose reads b->pose once the type is kinematic.
  if (b->type == BodyType::Dynamic) b->pose = b->FromMain(b->rigid->getWorldTransform());
  w.RemoveFromWorld(*b, /*wake=*/true);
  b->type = type;
  w.ConfigureRigid(*b);
  if (type == BodyType::Dynamic) {
    // A body released from kinematic control starts at rest instead of keeping the velocity Bullet
    // last held for it.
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
  // Projectile and probe spheres are held apart from the body, so they have to be synced after the
  // new layer is stored.
  if (b->projectile) impl_->SyncProjectileSphere(*b);
  if (b->probe) impl_->SyncProbeSphere(*b);
}

void PhysicsWorld::SetPose(BodyId id, const Vec3& position, const Quat& rotation) {
  Body* b = impl_->Get(id);
  if (!b) return;
  b->pose = btTransform(SafeRotation(rotation), ToBt(position));
  // Storing the pose is not enough for a dynamic body, whose pose is read back from Bullet; Place
  // carries it over to the Bullet object.
  impl_->Place(*b);
}

Pose PhysicsWorld::GetPose(BodyId id) const {
  const Body* b = impl_->Get(id);
  if (!b) return {};
  // Bullet's transform sits at the centre of mass, and FromMain leads back to the object's origin.
  // With the centre of mass at (0, 1, 0) and an unrotated Bullet body at (0, 5, 0), the result is
  // (0, 4, 0).
  const btTransform t = b->type == BodyType::Dynamic && b->rigid
                            ? b->FromMain(b->rigid->getWorldTransform())
                            : b->pose;
  return {ToGlm(t.getOrigin()), ToGlm(t.getRotation())};
}

// A non-finite mass leaves the old one in place, unlike CreateBody, which falls back to 1 kg.
void PhysicsWorld::SetMass(BodyId id, float mass) {
  Body* b = impl_->Get(id);
  if (!b || !std::isfinite(mass)) return;
  b->mass = std::max(mass, kMinMass);
  if (b->rigid && b->type == BodyType::Dynamic) {
    // Inertia grows in proportion to mass, so the per-kilogram value is enough: 0.1 per kg at 2 kg
    // gives 0.2. The world-space tensor is derived from it and must be refreshed right after.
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
  // A sleeping body is not integrated, so without waking it would stay hanging in the air after
  // gravity is turned on.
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

// Bullet measures shapes from the centre of mass, so moving it means placing every shape anew
// through Rebuild. The override stays in the record until ResetCenterOfMass clears it.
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

// This is the velocity of the centre of mass; on a spinning body the object's origin moves
// differently when the two points are apart.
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
// Only Bullet's full sleep state counts; a body that merely wants to deactivate is still reported
// as awake.
bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Body* b = impl_->Get(id);
  return b && b->rigid && b->rigid->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId id) {
  Body* b = impl_->Get(id);
  if (b && b->rigid && b->type == BodyType::Dynamic) b->rigid->activate(true);
}

// Force and Acceleration add to Bullet's accumulated force and take effect in the next step; the
// other two modes change the velocity now. Dividing by the inverse mass multiplies by the mass, so
// 3 m/s² on a 2 kg body becomes 6 N.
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
  // Bullet expects the lever arm from the centre of mass, in world axes. A force whose line misses
  // that point also turns the body.
  const btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  // The modes that ignore mass are scaled up by it, so Bullet's division cancels out: a velocity
  // change of 3 m/s on 2 kg is sent as an impulse of 6.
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
      // Read from the inside: t * r multiplies by the transpose and takes the vector into the
      // body's axes, where the inertia is diagonal, and r * brings the torque back to world axes.
      // With a local inertia of 0.4, 5 rad/s² needs a torque of 2.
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

// Pushes at the centre of mass, so it adds no spin. Strength falls off linearly with the distance
// to the nearest surface point: force 100, radius 5 and distance 2 give 60. A radius of zero or
// less means full strength at any distance.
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
  // Lowering the origin tilts the push upwards for a positive modifier; the falloff above still
  // uses the real position. If the lowered origin coincides with the centre of mass there is no
  // direction, and straight up is used.
  Vec3 dir = com - (position - Vec3(0.0f, upwardsModifier, 0.0f));
  const float len = glm::length(dir);
  dir = len > 1e-6f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
  AddForce(id, dir * magnitude, mode);
}

// Keeps both ignore lists symmetric, which DestroyBody relies on to clean up the partner. Leaving
// early when nothing changes prevents duplicate entries and repeated linking.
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
// The spans of these four accessors view Impl's own lists without copying, so read them before the
// next Step.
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
  // Written as negated comparisons so that NaN fails them too. Dividing by the length afterwards
  // makes ray parameters equal to metres, whatever the length of the given direction.
  if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return std::nullopt;
  const btVector3 o = ToBt(origin), d = ToBt(direction / len);
  btScalar best = std::min(maxDistance, BT_LARGE_FLOAT);
  const btCollisionObject* hitObject = nullptr;
  uint32_t hitShape = 0;
  btVector3 hitNormal(0, 0, 0);
  // Each accepted hit shortens the remaining ray, so later candidates must be at least as near.
  // The shortened limit is in best when the walk ends, and the projectile spheres below compete
  // against it.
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
  w.ForEachLaneSphere(layerMask, hitTriggers, [&](const Impl::ProjectileSphere& p, const btCollisionObject* obj) {
    btScalar ht;
    if (physics_detail::RaySphere(o, d, p.centre, p.radius, best, ht) && ht <= best) {
      best = ht;
      hitObject = obj;
      hitShape = 0;
      hitNormal = (o + d * ht - p.centre) / p.radius;
    }
    return true;
  });
  if (!hitObject) return std::nullopt;
  return w.MakeHit(hitObject, hitShape, o, d, best, hitNormal);
}

// Fills out with the nearest hits, sorted by distance, and returns their number. Each shape of a
// compound body can give its own hit.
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
    // With room for two and hits at 3 and 7, a hit at 5 overwrites the 7, while one at 9 is turned
    // away here.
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
      // The walk may be cut short only once out is full; until then a farther hit still has a
      // place.
      if (count == out.size()) tMax = out[count - 1].distance;
    });
  });
  w.ForEachLaneSphere(layerMask, hitTriggers, [&](const Impl::ProjectileSphere& p, const btCollisionObject* obj) {
    btScalar ht;
    if (physics_detail::RaySphere(o, d, p.centre, p.radius, limit, ht))
      keep(obj, 0, ht, (o + d * ht - p.centre) / p.radius);
    return true;
  });
  return count;
}

// Reports shapes that touch or overlap the sphere, so radius 0 tests a single point. When out
// fills up, the search stops; what it holds then depends on traversal order, not on nearness.
size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                   std::span<OverlapResult> out, bool hitTriggers) const {
  impl_->MaybeOptimize();
  const Impl& w = *impl_;
  if (out.empty() || !(radius >= 0) || !std::isfinite(radius)) return 0;
  const btVector3 c = ToBt(center);
  const btScalar r2 = radius * radius;
  size_t count = 0;
  // Bullet's broadphase keeps moving and resting proxies in separate trees, so both are searched.
  // The node stack belongs to the world and is reused by each call, so overlap queries on one
  // world must not run concurrently.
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
        // A compound body can fill the output midway through its shapes, before the loop condition
        // is checked again.
        if (count == out.size()) return;
        const btVector3 lc = t.invXform(c);
        if ((ClosestPointPrimitive(b.shapes[s].prim, lc) - lc).length2() <= r2)
          out[count++] = w.Ref(obj, s);
      });
    }
  }
  w.ForEachLaneSphereNear(c, radius, layerMask, hitTriggers, [&](const Impl::ProjectileSphere& p, const btCollisionObject* obj) {
    if (count == out.size()) return false;
    // Two spheres touch when their centres are no farther apart than the sum of the radii: 2 and
    // 0.5 reach 2.5, compared as 6.25 to avoid a square root.
    const btScalar reach = radius + p.radius;
    if ((p.centre - c).length2() <= reach * reach) out[count++] = w.Ref(obj, 0);
    return true;
  });
  return count;
}

// A negative shape searches the whole body. A stale handle or an index out of range gives back the
// point itself, which a caller measuring distance sees as zero.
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
  // Solid shapes take precedence, so a large trigger around a body does not affect the answer;
  // triggers count only when the body has nothing solid.
  if (!b->solid.empty()) {
    for (uint32_t s : b->solid) consider(s);
  } else {
    for (uint32_t s = 0; s < b->shapes.size(); ++s) consider(s);
  }
  return ToGlm(best);
}

}  // namespace dovra
