// The physics world's bodies on Bullet: building them, their place in Bullet's world, ignored
// pairs, the step and the touch events it reports.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/physics_world_impl.h"

namespace dovra {

// The ghost pair callback makes Bullet keep a pair list in every ghost object, which
// CollectTriggers reads, so it has to be set before the first ghost enters the world. The reserves
// let the lists grow to a usual size without allocating during a step.
PhysicsWorld::Impl::Impl(const PhysicsWorldDef& def) {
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

// Bullet's world holds raw pointers to objects owned by the bodies, so they are taken out before
// the members are destroyed. Nothing will step again, hence no waking.
PhysicsWorld::Impl::~Impl() {
  for (Body& b : bodies)
    if (b.alive) RemoveFromWorld(b, /*wake=*/false);
}

// Makes the shapes, the main object and the trigger ghosts from b.defs and b.pose. The result is
// still outside the world and has no ignore links: Rebuild adds both afterwards. The body must not
// be in the world here, because its old shapes and object are freed.
void PhysicsWorld::Impl::Build(uint32_t slot) {
  Body& b = bodies[slot];
  const bool isRigid = b.type != BodyType::Static;
  // Scale −2 acts as 2, scale 0 as 1e-6 and a NaN or infinite one as 1, so sizes stay finite and a
  // zero scale cannot flatten the shapes.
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
        // The height includes both caps, while Bullet wants the distance between the cap centres.
        // Height 2 and radius 0.5 give a half segment of 0.5 and a Bullet height of 1; a height
        // below twice the radius gives a plain sphere.
        p.halfSegment = std::max(btScalar(0), std::fabs(d.height) * s * btScalar(0.5) - p.radius);
        sh.bt = std::make_unique<btCapsuleShape>(p.radius, 2 * p.halfSegment);
        break;
    }
    // Triggers add no mass, so they have no say in the centre of mass. The unweighted sum is kept
    // for solids whose volumes are all zero, where the weighted mean would divide by zero.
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
  // Bullet takes a rigid body's origin as its centre of mass, so the main frame is shifted there.
  // Volumes 1 at x = 0 and 3 at x = 4 put it at x = 3. With no override and no solid shape it
  // stays at the object's origin.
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
  // A unit quaternion with w = 1 or −1 is no rotation. Setting the exact identity removes rounding
  // noise, so that a shape lying on the main frame can pass IsIdentity below.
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
  // A solid shape lying exactly on the main frame serves directly, which spares the compound. A
  // rigid body with triggers alone still needs some shape, hence the empty one; a static body
  // without solids gets no main object at all.
  if (b.solid.size() == 1 && b.shapes[b.solid[0]].identityLocal) {
    b.mainShape = b.shapes[b.solid[0]].bt.get();
  } else if (!b.solid.empty()) {
    b.compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/b.solid.size() > 4,
                                                   static_cast<int>(b.solid.size()));
    // Child k of the compound is shape b.solid[k]. SolidShape needs this order to turn the child
    // index of a contact point back into a shape index.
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
      // From m(w² + h²)/12 with every side 1 and m = 1: 2/12 = 1/6.
      b.inertiaPerKg = btVector3(1, 1, 1) / 6;  // a 1 m cube
    } else {
      // Inertia grows linearly with mass, so it is kept for 1 kg and multiplied by the mass where
      // needed; a new mass does not need the shapes again.
      b.mainShape->calculateLocalInertia(1, b.inertiaPerKg);
    }
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.mainShape,
                                                  b.inertiaPerKg * b.mass);
    info.m_friction = b.friction;
    info.m_restitution = b.restitution;
    // Bullet's damping stays off because Step applies drag itself; a value here would slow the
    // body twice.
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
    // Bullet skips the narrow phase for a pair when neither object is active. A static object left
    // active would keep every body asleep on it being tested.
    b.object->forceActivationState(ISLAND_SLEEPING);
  }
  if (b.object) {
    // BodyOf finds the body by the slot. The second index is −1 on a main object and the shape
    // index on a ghost, so >= 0 means trigger. The serial gives two triggers an order, by which
    // CollectTriggers handles their pair once.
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
    // Without contact response the solver pushes nothing, and CollectContacts leaves the pair out.
    // Contact points are still computed, and CollectTriggers reads those.
    sh.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                (isRigid ? btCollisionObject::CF_KINEMATIC_OBJECT
                                         : btCollisionObject::CF_STATIC_OBJECT));
    // The trigger of a rigid body stays active so that its pairs are tested even against sleeping
    // bodies.
    sh.ghost->forceActivationState(isRigid ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    sh.ghost->setWorldTransform(frame * sh.local);
    sh.ghost->setUserIndex(static_cast<int>(slot));
    sh.ghost->setUserIndex2(static_cast<int>(i));
    sh.ghost->setUserIndex3(static_cast<int>(nextSerial++));
    b.hasGhosts = true;
  }
}

// Applies what depends on the body being kinematic or dynamic. Both branches set or clear the
// kinematic flag, the mass and the activation state, so it also works on an object configured for
// the other type before. Does nothing for a static body.
void PhysicsWorld::Impl::ConfigureRigid(Body& b) {
  btRigidBody* rb = b.rigid;
  if (!rb) return;
  int flags = rb->getCollisionFlags();
  if (b.type == BodyType::Kinematic) {
    rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setMassProps(0, btVector3(0, 0, 0));
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->forceActivationState(DISABLE_DEACTIVATION);
    // Bullet derives a kinematic body's velocity from its move since the interpolation transform.
    // Making the two equal keeps an older pose from showing up as a sudden velocity in the next
    // step.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
  } else {
    rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setMassProps(b.mass, b.inertiaPerKg * b.mass);
    rb->forceActivationState(ACTIVE_TAG);
  }
  ConfigureGravity(b);
  ConfigureContinuous(b);
  // The world-space inertia depends on the mass properties set above and on the rotation, so this
  // comes after them.
  rb->updateInertiaTensor();
}

// Sets the sweep sizes from the smallest solid shape; a sweepRadius of 0 turns the sweep off. They
// depend on shapes, type and the continuous setting, so a change to one of these needs another
// call.
void PhysicsWorld::Impl::ConfigureContinuous(Body& b) {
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
    // A sphere of radius 0.1 is swept once it moves more than 0.05 in a step, with radius 0.08.
    // Being slimmer than the shape, the swept sphere clears a floor the body slides along. The
    // threshold above 0 also spares SweepSphere a motion of length zero.
    b.sweepThreshold = extent * btScalar(0.5);
    b.sweepRadius = extent * btScalar(0.8);
  } else {
    b.sweepThreshold = 0;
    b.sweepRadius = 0;
  }
}

// A body goes one of three ways: into the probe lane, into the projectile lane, or into Bullet's
// world with its main object and ghosts. Lane bodies get no broadphase proxy, so Bullet neither
// moves nor collides them. Calling it for a body already in the world changes nothing.
void PhysicsWorld::Impl::AddToWorld(Body& b) {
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
    // The sweep starts from the current centre, so a probe's first step does not cross the space
    // between some earlier place and this one. The sphere has to be synced first.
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
  // The main object of a kinematic body without solids has an empty shape that can touch nothing,
  // so its ghosts alone enter the world.
  b.mainInWorld = b.object && !(b.type == BodyType::Kinematic && b.solid.empty());
  if (b.mainInWorld) {
    const int group = MainGroup(b);
    if (b.rigid) {
      // Moves made while the body was outside must not count as motion in its first step.
      b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
      world.addRigidBody(b.rigid, group, MaskOf(group));
      if (b.type == BodyType::Dynamic) b.rigid->activate(true);
    } else {
      world.addCollisionObject(b.object.get(), group, MaskOf(group));
      ++staticInWorld;
      // Counts additions since the last tree optimization and is not lowered on removal;
      // MaybeOptimize weighs it against staticInWorld.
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

// Undoes AddToWorld by the same three ways and forgets the body's touches. The objects themselves
// survive, so the body can be added again.
void PhysicsWorld::Impl::RemoveFromWorld(Body& b, bool wake) {
  if (!b.inWorld) return;
  const bool probe = b.probe;
  if (b.probe) {
    // probeFrom shares laneIndex with the other probe lists and has to lose the same entry: with
    // four probes and index 1, entry 3 moves to place 1. LaneRemove must fill the gap likewise for
    // the lists to stay parallel.
    probeFrom[b.laneIndex] = probeFrom.back();
    probeFrom.pop_back();
    LaneRemove(probes, probeSpheres, probeGrid, b.laneIndex);
    b.probe = false;
  } else if (b.projectile) {
    LaneRemove(projectiles, projectileSpheres, projectileGrid, b.laneIndex);
    b.projectile = false;
    b.holdCount = 0;
  } else if (b.mainInWorld) {
    b.mainInWorld = false;
    // Has to come before the removal, which drops the proxy and the pairs that lead to the
    // neighbours.
    if (wake) WakeTouching(b.object.get());
    if (b.rigid) {
      world.removeRigidBody(b.rigid);
    } else {
      world.removeCollisionObject(b.object.get());
      --staticInWorld;
    }
  }
  for (Shape& sh : b.shapes) {
    // A probe's ghost was not added to Bullet. The local copy is tested because b.probe has been
    // cleared by now.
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
  // A touch left in the previous lists would be missing from the next current ones, and Diff would
  // report it as an exit.
  auto involves = [&](const Touch& t) { return t.a.bodyId == id || t.b.bodyId == id; };
  std::erase_if(triggerPrev, involves);
  std::erase_if(contactPrev, involves);
}

// Goes by overlapping broadphase boxes, so bodies that are merely close wake too. Plain activate()
// leaves static and kinematic objects as they are. The cost is a scan of all pairs in the world.
void PhysicsWorld::Impl::WakeTouching(btCollisionObject* o) {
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

// Bullet keeps an ignore list per object and checkCollideWith reads just the caller's own, so both
// directions are set. The lists hold raw pointers: links must be undone before either object is
// freed.
void PhysicsWorld::Impl::LinkIgnore(Body& a, Body& b, bool ignore) {
  ForEachObject(a, [&](btCollisionObject* x) {
    ForEachObject(b, [&](btCollisionObject* y) {
      x->setIgnoreCollisionCheck(y, ignore);
      y->setIgnoreCollisionCheck(x, ignore);
      // Contact points from before the link would otherwise remain in the pair's manifold.
      if (ignore) ClearContacts(x, y);
      // Bodies resting on each other must not sleep in the air.
      x->activate();
      y->activate();
    });
  });
}

// An object without a proxy is not in Bullet's world and has no pair. A pair has no algorithm
// until the narrow phase has handled it, and then there is nothing to clear.
void PhysicsWorld::Impl::ClearContacts(btCollisionObject* x, btCollisionObject* y) {
  if (!x->getBroadphaseHandle() || !y->getBroadphaseHandle()) return;
  btBroadphasePair* pair = broadphase.getOverlappingPairCache()->findPair(
      x->getBroadphaseHandle(), y->getBroadphaseHandle());
  if (!pair || !pair->m_algorithm) return;
  manifolds.resize(0);
  pair->m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// Removes the links from Bullet's objects but keeps the ids in b.ignored, from which
// RelinkAllIgnores restores them. Ids that Get no longer resolves are skipped.
void PhysicsWorld::Impl::UnlinkAllIgnores(Body& b) {
  for (BodyId other : b.ignored)
    if (Body* o = Get(other)) LinkIgnore(b, *o, false);
}

void PhysicsWorld::Impl::RelinkAllIgnores(Body& b) {
  for (BodyId other : b.ignored)
    if (Body* o = Get(other)) LinkIgnore(b, *o, true);
}

// Replaces the Bullet objects after a change of definition. Links and world entries hold pointers
// to the old objects, so they go first; velocity, pose and ignored pairs are carried over to the
// new ones.
void PhysicsWorld::Impl::Rebuild(uint32_t slot) {
  Body& b = bodies[slot];
  const bool wasInWorld = b.inWorld;
  btVector3 lin(0, 0, 0), ang(0, 0, 0);
  if (b.rigid) {
    lin = b.rigid->getLinearVelocity();
    ang = b.rigid->getAngularVelocity();
    // Bullet moves a dynamic body, so its transform, not b.pose, has the latest place. Build
    // starts the new object from b.pose.
    if (b.type == BodyType::Dynamic) b.pose = b.FromMain(b.rigid->getWorldTransform());
  }
  UnlinkAllIgnores(b);
  RemoveFromWorld(b, /*wake=*/true);
  // The object points at its shapes and therefore goes before them.
  b.object.reset();
  b.rigid = nullptr;
  b.shapes.clear();
  Build(slot);
  if (b.rigid && b.type == BodyType::Dynamic) {
    b.rigid->setLinearVelocity(lin);
    b.rigid->setAngularVelocity(ang);
  }
  // Linked before entering the world, so that an ignored pair cannot touch in the first step back.
  RelinkAllIgnores(b);
  if (wasInWorld) AddToWorld(b);
}

// Carries b.pose to the Bullet objects, or to the lane sphere of a projectile or probe. Bounds are
// updated by hand because the world does not refresh them for objects at rest.
void PhysicsWorld::Impl::Place(Body& b) {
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
    // A kinematic body in the world keeps its old interpolation transform, and Bullet turns the
    // difference into velocity: 0.1 m with a step of 0.02 s gives 5 m/s. For the others the move
    // is a teleport and must add none.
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

// Rebuilds the broadphase trees after many static additions: at least 32 and at least a quarter of
// the statics present. With 100 statics 32 additions are enough, with 400 it takes 100.
void PhysicsWorld::Impl::MaybeOptimize() {
  if (staticAdded < 32 || staticAdded * 4 < staticInWorld) return;
  // Bullet moves a resting proxy from its dynamic tree to its fixed one after a few passes.
  // Running these passes first lets the new statics settle there before the trees are optimized.
  for (int i = 0; i <= btDbvtBroadphase::STAGECOUNT; ++i) broadphase.calculateOverlappingPairs(&dispatcher);
  broadphase.optimize();
  staticAdded = 0;
}

// Velocity of a body's material point at p, zero for a static body. Dynamic bodies use the
// velocity saved at the start of Step, because the solver has already changed the current one.
// Turning at 2 rad/s about y, a point 1 m along x moves at −2 m/s on z.
btVector3 PhysicsWorld::Impl::PointVelocity(const btCollisionObject* o, const btVector3& p) {
  const Body& b = BodyOf(o);
  if (!b.rigid) return {0, 0, 0};
  const bool dyn = b.type == BodyType::Dynamic;
  const btVector3 lin = dyn ? b.preLinear : b.rigid->getLinearVelocity();
  const btVector3 ang = dyn ? b.preAngular : b.rigid->getAngularVelocity();
  return lin + ang.cross(p - b.rigid->getCenterOfMassPosition());
}

// Each ghost's own pair list gives the candidates cheaply, and the matching pair in the world's
// cache holds the algorithm with the real contact points. Box overlap alone is not a touch.
void PhysicsWorld::Impl::CollectTriggers() {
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
      // Ignored pairs can still overlap in the broadphase, so they are dropped here.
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
        // A new touch has to come within the enter distance, while an old one lasts as long as its
        // manifold has a point. The gap keeps a pair at the limit from entering and leaving step
        // after step.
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

// Builds one touch per manifold with contact points, from the deepest of them. As with triggers, a
// pair begins within the enter distance and then lasts while points remain.
void PhysicsWorld::Impl::CollectContacts() {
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
    // The velocity of a as seen from b, while the normal points from b to a. For a falling at 3
    // m/s onto a floor b this is (0, −3, 0) against a normal of (0, 1, 0).
    t.relativeVelocity = PointVelocity(a, t.point) - PointVelocity(b, t.point);
    contactCur.push_back(t);
  }
}

// Cuts the velocity of fast bodies so that Bullet's step ends where the sweep first strikes. Step
// must give the cut part back afterwards, using the list of swept bodies.
void PhysicsWorld::Impl::SweepContinuous(float dt) {
  swept.clear();
  btAlignedObjectArray<btRigidBody*>& movers = world.getNonStaticRigidBodies();
  for (int i = 0; i < movers.size(); ++i) {
    btRigidBody* rb = movers[i];
    Body& b = BodyOf(rb);
    if (!(b.sweepRadius > 0) || !rb->isActive() || rb->isKinematicObject()) continue;
    const btVector3 gravityStep = rb->getGravity() * dt;
    // Gravity is included because Bullet will add it before moving; a sweep without it would test
    // another path.
    const btVector3 v = rb->getLinearVelocity() + gravityStep;
    const btVector3 motion = v * dt;
    if (motion.length2() <= b.sweepThreshold * b.sweepThreshold) continue;
    const btScalar fraction = SweepSphere(rb, rb->getWorldTransform().getOrigin(), motion, b.sweepRadius);
    if (!(fraction < 1)) continue;
    // Bullet adds gravity before it moves the body: v·f − g·dt moves it by motion·f.
    rb->setLinearVelocity(v * fraction - gravityStep);
    // Leaving gravity aside, 100 m/s over 0.02 s is 2 m; a hit after 0.5 m gives fraction 0.25 and
    // a step at 25 m/s. Step then adds 100 × 0.75 and the body is back at 100, plus what contacts
    // changed.
    b.sweepVelocity = v;
    b.sweepFraction = fraction;
    swept.push_back(rb);
  }
}

// Returns the share of the motion that is free, 1 when nothing is struck. Sweeping a sphere equals
// casting a ray from its centre against shapes widened by its radius. The motion must not be zero,
// since it is divided by its length.
btScalar PhysicsWorld::Impl::SweepSphere(const btRigidBody* self, const btVector3& from, const btVector3& motion,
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
    // The walk finds objects by box alone and does not pass through the pair cache, so the group
    // and mask test is repeated here.
    if (me && other &&
        (!(me->m_collisionFilterGroup & other->m_collisionFilterMask) ||
         !(other->m_collisionFilterGroup & me->m_collisionFilterMask)))
      return;
    if (!self->checkCollideWith(obj) || !obj->checkCollideWith(self)) return;
    const Body& b = bodies[static_cast<size_t>(obj->getUserIndex())];
    ForEachShape(obj, [&](uint32_t s, const btTransform& t) {
      btScalar ht;
      btVector3 nrm;
      // The best distance so far is also the ray's limit, so later shapes can only shorten it.
      if (RayShape(Widened(b.shapes[s].prim, r), t, from, d, best, ht, nrm) && ht <= best) best = ht;
    });
  });
  return best < len ? best / len : btScalar(1);
}

// Drag and the sweep prepare velocities, Bullet moves the bodies, then bounds, touches and events
// follow from the new poses. The lists are cleared before dt is tested, so a zero, negative or NaN
// dt leaves them empty.
void PhysicsWorld::Impl::Step(float dt) {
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
    // Drag 2 at 0.02 s leaves 96 % of the velocity. Drag 100 would give a factor of −1, and the
    // limit at 0 stops the body instead of reversing it. The velocity saved for events is the one
    // before drag.
    if (b.drag > 0) rb->setLinearVelocity(b.preLinear * std::max(0.0f, 1 - b.drag * dt));
    if (b.angularDrag > 0)
      rb->setAngularVelocity(b.preAngular * std::max(0.0f, 1 - b.angularDrag * dt));
  }

  SweepContinuous(dt);
  // With 0 substeps Bullet takes a single step of exactly dt, without saving up time or
  // interpolating.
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
    // A sleeping body has not moved, so its bounds and triggers are still right.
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
  // These come after the collectors, which clear the current touch lists, and before Diff, so that
  // lane touches become events in the same step.
  StepProjectiles(dt);
  StepProbes();
  Diff(triggerCur, triggerPrev, triggerEnters, triggerExits,
       [](const Touch& t, bool) { return TriggerPairEvent{t.a, t.b}; });
  // Exits keep a relative velocity of zero; the measured one is filled in for enters.
  Diff(contactCur, contactPrev, contactEnters, contactExits, [](const Touch& t, bool enter) {
    ContactEvent e{t.a, t.b, ToGlm(t.point), ToGlm(t.normal), Vec3(0.0f)};
    if (enter) e.relativeVelocity = ToGlm(t.relativeVelocity);
    return e;
  });
}

// Casts in the shape's own space. A vector times the basis is multiplied by the transpose, which
// for a rotation is the inverse. Rotation keeps lengths, so hitT holds in world space unchanged
// and only the normal is turned back.
bool PhysicsWorld::Impl::RayShape(const Primitive& p, const btTransform& t, const btVector3& o, const btVector3& d,
              btScalar tMax, btScalar& hitT, btVector3& normal) const {
  const btVector3 lo = t.invXform(o);
  const btVector3 ld = d * t.getBasis();
  btVector3 ln;
  if (!RayPrimitive(p, lo, ld, tMax, hitT, ln)) return false;
  normal = t.getBasis() * ln;
  return true;
}

// The distance is t itself, so d has to be of unit length for it to be in metres.
RayHit PhysicsWorld::Impl::MakeHit(const btCollisionObject* o, uint32_t s, const btVector3& origin,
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

}  // namespace dovra
