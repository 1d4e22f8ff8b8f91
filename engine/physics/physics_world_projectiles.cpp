// Bodies the physics world moves itself, outside Bullet's broadphase: projectiles
// (continuous spheres) and probes (kinematic trigger spheres). See physics_world.h.
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world_impl.h"

namespace dovra {

// Treats the moving sphere as a ray from its centre against shapes widened by r, which gives the
// same hit distances as sweeping the sphere itself. Distances run along the unit direction d, so
// Strike.t and each crossing's t are lengths from 0 to len. With no solid hit, the result has t =
// len and no obj. Trigger overlaps go into the shared crossings list, which is cleared here and
// read by StepProjectile straight afterwards.
PhysicsWorld::Impl::Strike PhysicsWorld::Impl::SweepProjectile(const btRigidBody* self, const btVector3& from, const btVector3& motion, btScalar len,
                       btScalar r) {
  Strike best;
  best.t = len;
  crossings.clear();
  const btVector3 d = len > 0 ? motion / len : btVector3(0, 0, 0);
  btVector3 lo, hi;
  SweptBox(from, motion, r, lo, hi);
  WalkBox(lo, hi, [&](const btCollisionObject* obj) {
    // The user index is the slot in bodies, so this skips the other shapes and ghosts of the same
    // body.
    if (obj->getUserIndex() == self->getUserIndex()) return;
    // A second user index of 0 or more marks a trigger ghost and holds its shape index. Triggers
    // are kept although they give no contact response.
    const bool trigger = obj->getUserIndex2() >= 0;
    if (!trigger && !obj->hasContactResponse()) return;
    // Both sides are asked, since either one may have been told to ignore the other.
    if (!self->checkCollideWith(obj) || !obj->checkCollideWith(self)) return;
    const Body& ob = bodies[static_cast<size_t>(obj->getUserIndex())];
    ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
      const Primitive& prim = ob.shapes[s].prim;
      const btVector3 lc = t.invXform(from);
      const btVector3 gap = lc - ClosestPointPrimitive(prim, lc);
      const btScalar g2 = gap.length2();
      // The sphere already overlaps this shape at the start, so a ray from the centre would begin
      // inside the widened shape. Triggers count as crossed at distance 0.
      if (g2 <= r * r) {
        if (trigger) {
          crossings.push_back({obj, 0});
        } else if (g2 > btScalar(1e-12) && best.t > 0) {
          const btVector3 n = t.getBasis() * (gap / std::sqrt(g2));
          // Blocks only motion into the surface; a sphere that is leaving or sliding along it
          // stays free to move. The tiny gap limit above avoids dividing by zero when the centre
          // lies on or inside the shape, where no normal can be derived.
          if (n.dot(d) < 0) best = {obj, s, 0, n};
        }
        return;
      }
      if (!(len > 0)) return;
      btScalar ht;
      btVector3 nrm;
      // Solids are searched only up to the nearest strike so far. Triggers use the full length
      // because a nearer solid may still turn up later in the walk; StepProjectile drops those
      // beyond the final strike.
      if (!RayShape(Widened(prim, r), t, from, d, trigger ? len : best.t, ht, nrm)) return;
      if (trigger)
        crossings.push_back({obj, ht});
      else if (ht < best.t)
        best = {obj, s, ht, nrm};
    });
  });
  return best;
}

// Expects the normal to point from the other shape towards the projectile, and records the
// projectile's velocity relative to the other body at the point.
void PhysicsWorld::Impl::PushProjectileContact(Body& b, const btCollisionObject* other, uint32_t otherShape, const btVector3& point,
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

// Changes v in place and returns the change, so the caller can give the opposite impulse to the
// other body. With v = (3, -4, 0), n = (0, 1, 0), friction 0.5 and restitution 0.5, the normal
// part adds 6 along n, friction removes min(3, 0.5 × 4) = 2 of the slide, and v becomes (1, 2, 0).
btVector3 PhysicsWorld::Impl::StopAgainst(btVector3& v, const btVector3& n, btScalar friction, btScalar restitution) {
  const btScalar vn = v.dot(n);
  if (!(vn < 0)) return {0, 0, 0};
  btVector3 dv = n * (-vn * (1 + restitution));
  const btVector3 vt = v - n * vn;
  const btScalar slide = vt.length();
  // Capped at the slide speed, so friction can stop the sliding but never reverse it.
  if (slide > 0) dv -= vt * (std::min(slide, friction * -vn) / slide);
  v += dv;
  return dv;
}

void PhysicsWorld::Impl::StepProjectile(Body& b, float dt) {
  btRigidBody* rb = b.rigid;
  const btScalar r = b.shapes[0].prim.radius;
  const btVector3 centre = ProjectileCentre(b);
  if (!std::isfinite(centre.length2())) return;  // placed nowhere: waits to be placed again
  btVector3 v = rb->getLinearVelocity();
  btVector3 w = rb->getAngularVelocity();
  b.preLinear = v;
  b.preAngular = w;
  // Read once: a sphere woken below because its support is gone still returns early and starts
  // moving on the next step.
  const bool awake = rb->isActive();
  if (awake) {
    if (b.drag > 0) v *= std::max(0.0f, 1 - b.drag * dt);
    if (b.angularDrag > 0) w *= std::max(0.0f, 1 - b.angularDrag * dt);
    v += (rb->getGravity() + rb->getTotalForce() * rb->getInvMass()) * dt;
    w += rb->getInvInertiaTensorWorld() * rb->getTotalTorque() * dt;
  }
  rb->clearForces();
  // Squared lengths also become infinite for huge finite components, so those are stopped too.
  if (!std::isfinite(v.length2()) || !std::isfinite(w.length2())) {
    // A broken velocity (from a force or a setting) would send the sphere nowhere: stop it.
    v.setZero();
    w.setZero();
  }

  // What it rested against or struck: still touching while within the hold distance.
  uint32_t kept = 0;
  for (uint32_t h = 0; h < b.holdCount; ++h) {
    // Surviving holds are packed towards the front; kept never passes h, so no unread hold is
    // overwritten.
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
    // Zero restitution takes away the speed into the support that gravity has just added, so a
    // resting sphere does not sink or bounce.
    if (awake) StopAgainst(v, n, b.friction * o->friction, 0);
    b.holds[kept++] = hold;
    PushProjectileContact(b, oo, hold.shape, t * q, n);
  }
  b.holdCount = kept;
  if (!awake) return;

  const btVector3 motion = v * dt;
  const btScalar len = motion.length();
  const Strike strike = SweepProjectile(rb, centre, motion, len, r);
  // Stops a skin's width short of the surface, or stays put when the strike is nearer than that.
  const btScalar travel = strike.obj ? std::max(btScalar(0), strike.t - kProjectileSkin) : len;
  const btVector3 moved = len > 0 ? motion * (travel / len) : btVector3(0, 0, 0);
  const btVector3 end = centre + moved;

  const btScalar reach = strike.obj ? strike.t : len;
  for (const TriggerCrossing& c : crossings) {
    // Compared with the strike distance, not the shortened travel, so a trigger lying within the
    // skin gap still counts.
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
    // Pushed before the impulse below and before v is written back, so the recorded relative
    // velocity leaves out this bounce.
    PushProjectileContact(b, strike.obj, strike.shape, point, strike.normal);
    const btVector3 dv = StopAgainst(v, strike.normal, b.friction * o.friction, b.restitution * o.restitution);
    if (o.type == BodyType::Dynamic && o.rigid && o.inWorld) {
      // Equal and opposite to the projectile's own momentum change. Bullet's applyImpulse does not
      // wake a body, hence the activate call.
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
  // Integrates rotation only; the position must use the swept distance, as v may have changed at
  // the strike. Time left after a strike is not used up in this step.
  if (w.length2() > 0) btTransformUtil::integrateTransform(frame, btVector3(0, 0, 0), w, dt, frame);
  frame.setOrigin(frame.getOrigin() + moved);
  rb->setWorldTransform(frame);
  rb->setLinearVelocity(v);
  rb->setAngularVelocity(w);
  // Needs the new velocities set first, because Bullet compares them with the sleeping thresholds.
  rb->updateDeactivation(dt);
  if (rb->wantsSleeping()) {
    rb->setActivationState(ISLAND_SLEEPING);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  SyncProjectileSphere(b);
}

// Unlike a projectile, a probe does not stop, so it reports each shape it touches along the way.
// The arrays probes, probeFrom and probeSpheres share the index i.
void PhysicsWorld::Impl::StepProbe(uint32_t i) {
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
      // Both ends are tested for overlap first; the ray then finds shapes passed over between
      // them, such as a thin plate crossed within one step.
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

void PhysicsWorld::Impl::StepProbes() {
  for (uint32_t i = 0; i < probes.size(); ++i) StepProbe(i);
}

void PhysicsWorld::Impl::StepProjectiles(float dt) {
  for (const uint32_t slot : projectiles) StepProjectile(bodies[slot], dt);
}

}  // namespace dovra
