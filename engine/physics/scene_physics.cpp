/*
 * Keeps the physics world in line with the scene's colliders and rigid bodies, and brings poses
 * and touch events back. Changes only mark things dirty; Flush settles them in the order rigid
 * bodies, colliders, records, since each stage feeds the next. A record stands for one world body
 * and gathers the colliders that belong to it. Each fixed step pushes transforms in, steps the
 * world, writes poses back and queues events, which a later frame phase delivers. Queries and Sync
 * flush first, so they see changes made since the last step.
 */
#include "engine/physics/scene_physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

// Compares exactly, and on the collider's own unscaled shape; BeforeStep checks scale separately.
bool SameShape(const ShapeDef& a, const ShapeDef& b) {
  return a.type == b.type && a.center == b.center && a.rotation == b.rotation && a.size == b.size &&
         a.radius == b.radius && a.height == b.height && a.isTrigger == b.isTrigger;
}

// Removes the first match and keeps the order of the rest; does nothing if x is absent.
template <class T>
void EraseValue(std::vector<T>& v, const T& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

// The collider's shape in its body's frame (the body carries its object's pose, unscaled),
// with the collider object's scale applied.
ShapeDef ShapeInBody(const Collider& c, const ShapeDef& local, const Transform& body) {
  ShapeDef s = local;
  const Transform& t = c.transform();
  // Sizes need the absolute scale, while the centre keeps the sign so that mirroring moves it
  // across. A box with centre (1, 0, 0) and size (2, 2, 2) under scale (-2, 1, 1) gets centre (-2,
  // 0, 0) and size (4, 2, 2).
  const Vec3 k = glm::abs(t.lossyScale());
  s.center *= t.lossyScale();
  switch (s.type) {
    case ShapeType::Box:
      s.size *= k;
      break;
    case ShapeType::Sphere:
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      s.radius *= std::max({k.x, k.y, k.z});
      break;
    case ShapeType::Capsule:
      // The capsule's length runs along its local y, so only x and z affect the radius.
      s.radius *= std::max(k.x, k.z);
      s.height *= k.y;
      break;
  }
  // A collider on another object is re-expressed relative to the body. With no rotation, a body at
  // (5, 0, 0), a collider object at (5, 2, 0) and a scaled centre of (0, 1, 0) give (0, 3, 0).
  if (&t != &body) {
    const Quat inv = glm::inverse(body.rotation());
    const Quat rel = inv * t.rotation();
    s.center = inv * (t.position() - body.position()) + rel * s.center;
    s.rotation = rel * s.rotation;
  }
  return s;
}

}  // namespace

ScenePhysics::ScenePhysics(Runtime& rt) : rt_(rt) {
  // Both hooks capture this, so the destructor has to remove them. Events wait for the later
  // phase, so their callbacks run outside the step.
  stepHook_ = rt.AddFrameHook(FramePhase::FixedStep, [this] {
    BeforeStep();
    world_.Step(rt_.time().fixedDeltaTime);
    AfterStep();
  });
  eventHook_ = rt.AddFrameHook(FramePhase::AfterFixedStep, [this] { Deliver(); });
}

ScenePhysics::~ScenePhysics() {
  rt_.RemoveFrameHook(stepHook_);
  rt_.RemoveFrameHook(eventHook_);
  // Components may outlive this object, so the back pointers are cleared to keep them from calling
  // into it.
  for (auto& [id, c] : colliders_) {
    c->physics_ = nullptr;
    c->attached_ = nullptr;
  }
  for (auto* r : list_)
    if (r->rigidbody) {
      r->rigidbody->physics_ = nullptr;
      r->rigidbody->record_ = nullptr;
    }
}

// ---------------------------------------------------------------- registration

void ScenePhysics::Register(Collider& c) {
  // A non-zero id means registered. Colliders and records draw from the same counter.
  if (c.id_) return;
  c.physics_ = this;
  c.id_ = nextId_++;
  colliders_[c.id_] = &c;
  MarkDirty(c);
}

void ScenePhysics::Unregister(Collider& c) {
  if (!c.id_) return;
  if (c.dirty_) EraseValue(dirtyColliders_, &c);
  c.dirty_ = false;
  // Removal keeps the remaining pairs sorted, which the binary searches in IgnoreCollision and
  // IsIgnoringCollision rely on.
  std::erase_if(ignored_, [&](const auto& p) { return p.first == c.id_ || p.second == c.id_; });
  colliders_.erase(c.id_);
  c.id_ = 0;
  if (PhysicsBodyRecord* r = c.attached_) {
    c.attached_ = nullptr;
    EraseValue(r->colliders, &c);
    // A record with neither a rigid body nor colliders has no purpose and goes at once; otherwise
    // its body is rebuilt without this shape at the next flush.
    if (!r->rigidbody && r->colliders.empty())
      DropRecord(*r);
    else if (!r->dirty) {
      r->dirty = true;
      dirtyRecords_.push_back(r);
    }
  }
  c.physics_ = nullptr;
}

void ScenePhysics::MarkDirty(Collider& c) {
  if (!c.id_ || c.dirty_) return;
  c.dirty_ = true;
  dirtyColliders_.push_back(&c);
}

void ScenePhysics::Register(Rigidbody& rb) {
  if (rb.record_) return;
  rb.physics_ = this;
  PhysicsBodyRecord& r = RecordOf(rb.gameObject());
  if (r.rigidbody && r.rigidbody != &rb) {
    rt_.log().Warning("'" + rb.gameObject().Path() + "' has more than one Rigidbody; the first one is used");
    // The extra component keeps physics_ but gets no record, so Sync gives it a null id and
    // BodyFor passes over it.
    return;
  }
  r.rigidbody = &rb;
  rb.record_ = &r;
  MarkDirty(rb);
}

void ScenePhysics::Unregister(Rigidbody& rb) {
  EraseValue(dirtyRigidbodies_, &rb);
  PhysicsBodyRecord* r = rb.record_;
  rb.record_ = nullptr;
  rb.physics_ = nullptr;
  if (!r) return;
  // Cleared before the record is dropped or rebuilt, so neither step reaches the departing
  // component.
  r->rigidbody = nullptr;
  // Its colliders fall back to a body above it, or become static.
  colliderScratch_.clear();
  rb.gameObject().GetComponentsInChildren<Collider>(colliderScratch_, true);
  for (Collider* c : colliderScratch_) MarkDirty(*c);
  if (r->colliders.empty()) {
    DropRecord(*r);
  } else if (!r->dirty) {
    r->dirty = true;
    dirtyRecords_.push_back(r);
  }
}

void ScenePhysics::MarkDirty(Rigidbody& rb) {
  if (!rb.record_) return;
  // Rigidbody has no dirty flag of its own, so the list is searched to avoid duplicates.
  if (std::find(dirtyRigidbodies_.begin(), dirtyRigidbodies_.end(), &rb) == dirtyRigidbodies_.end())
    dirtyRigidbodies_.push_back(&rb);
}

PhysicsBodyRecord& ScenePhysics::RecordOf(GameObject& obj) {
  auto& slot = records_[&obj];
  if (!slot) {
    // Held by unique_ptr so that the address stays fixed while the map grows; colliders, rigid
    // bodies and the lists all point to it.
    slot = std::make_unique<PhysicsBodyRecord>();
    slot->id = nextId_++;
    slot->object = &obj;
    slot->listIndex = list_.size();
    list_.push_back(slot.get());
  }
  return *slot;
}

void ScenePhysics::DropRecord(PhysicsBodyRecord& r) {
  if (!r.body.IsNull()) world_.DestroyBody(r.body);
  if (r.dirty) EraseValue(dirtyRecords_, &r);
  for (Collider* c : r.colliders) c->attached_ = nullptr;
  if (r.rigidbody) r.rigidbody->record_ = nullptr;
  // Fills the gap with the last record to avoid shifting: dropping A from [A, B, C] leaves [C, B]
  // with C's index set to 0. It also works when r is itself the last. This reorders list_, so
  // records must not be dropped while it is being walked.
  PhysicsBodyRecord* last = list_.back();
  list_[r.listIndex] = last;
  last->listIndex = r.listIndex;
  list_.pop_back();
  // Destroys r, so nothing may use it after this.
  records_.erase(r.object);
}

// Climbs from the collider's own object and takes the nearest enabled, registered body. Disabled
// bodies are passed over, so their colliders may join one higher up.
Rigidbody* ScenePhysics::BodyFor(Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->record_ && rb->isActiveAndEnabled())
      return rb;
  return nullptr;
}

Collider* ScenePhysics::ColliderOf(uint64_t shapeUserId) const {
  auto it = colliders_.find(shapeUserId);
  // Null for an id whose collider has been unregistered, which callers must expect.
  return it == colliders_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- bodies

void ScenePhysics::Flush() {
  if (dirtyRigidbodies_.empty() && dirtyColliders_.empty() && dirtyRecords_.empty()) return;
  // Rigid bodies first: they decide where their colliders belong.
  for (size_t i = 0; i < dirtyRigidbodies_.size(); ++i) {
    Rigidbody* rb = dirtyRigidbodies_[i];
    if (PhysicsBodyRecord* r = rb->record_; r && !r->dirty) {
      r->dirty = true;
      dirtyRecords_.push_back(r);
    }
    colliderScratch_.clear();
    // Includes inactive children, and marks even colliders that belong to a nearer body; the next
    // loop works out each one's owner afresh.
    rb->gameObject().GetComponentsInChildren<Collider>(colliderScratch_, true);
    for (Collider* c : colliderScratch_) MarkDirty(*c);
  }
  dirtyRigidbodies_.clear();
  for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
    Collider& c = *dirtyColliders_[i];
    c.dirty_ = false;
    // Stays null for an inactive collider, which then leaves its record.
    PhysicsBodyRecord* target = nullptr;
    if (c.isActiveAndEnabled()) {
      Rigidbody* rb = BodyFor(c);
      target = &RecordOf(rb ? rb->gameObject() : c.gameObject());
    }
    // A move dirties both sides: the old record must lose the shape and the new one must gain it.
    // An old record left with no colliders and no rigid body is dropped in Rebuild.
    if (c.attached_ != target) {
      if (PhysicsBodyRecord* old = c.attached_) {
        EraseValue(old->colliders, &c);
        if (!old->dirty) {
          old->dirty = true;
          dirtyRecords_.push_back(old);
        }
      }
      c.attached_ = target;
      if (target) target->colliders.push_back(&c);
    }
    if (target && !target->dirty) {
      target->dirty = true;
      dirtyRecords_.push_back(target);
    }
  }
  dirtyColliders_.clear();
  // Rebuild drops only the record it is given, which is then no longer in the list.
  for (size_t i = 0; i < dirtyRecords_.size(); ++i) {
    PhysicsBodyRecord* r = dirtyRecords_[i];
    // Cleared before Rebuild, since DropRecord erases dirty records from the very list being
    // walked here.
    r->dirty = false;
    Rebuild(*r);
  }
  dirtyRecords_.clear();
}

// Brings one record's world body up to date by creating, replacing, updating or disabling it. A
// record whose rigid body is off but which still has colliders becomes static.
void ScenePhysics::Rebuild(PhysicsBodyRecord& r) {
  Rigidbody* rb = r.rigidbody;
  const bool rbLive = rb && rb->isActiveAndEnabled();
  if (!rbLive && r.colliders.empty()) {
    if (!rb) {
      DropRecord(r);
      return;
    }
    // The body is disabled rather than destroyed, so it is still there when the component is
    // enabled again.
    if (r.inWorld) world_.SetEnabled(r.body, false);
    r.inWorld = false;
    return;
  }
  const Transform& bt = r.object->transform();
  shapeScratch_.clear();
  for (Collider* c : r.colliders) {
    // Kept unscaled and in the collider's own frame, so BeforeStep can tell when the settings have
    // changed.
    c->built_ = c->LocalShape();
    ShapeDef s = ShapeInBody(*c, c->built_, bt);
    // Events and queries return this id, which ColliderOf turns back into the collider.
    s.userId = c->id_;
    shapeScratch_.push_back(s);
  }
  r.position = bt.position();
  r.rotation = bt.rotation();
  r.scale = bt.lossyScale();
  r.layer = std::clamp(r.object->layer, 0, 31);
  const BodyType want = rbLive ? (rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic) : BodyType::Static;
  // Only a change between static and moving needs a new body; ApplySettings switches between
  // dynamic and kinematic in place.
  if (!r.body.IsNull() && (r.type == BodyType::Static) != (want == BodyType::Static)) {
    if (rb && r.type != BodyType::Static) {
      // Saved before the body is destroyed, so a later moving body starts with the same
      // velocities.
      rb->velocity_ = world_.GetLinearVelocity(r.body);
      rb->angularVelocity_ = world_.GetAngularVelocity(r.body);
    }
    world_.DestroyBody(r.body);
    r.body = {};
  }
  if (r.body.IsNull()) {
    BodyDef def{.type = want,
                .position = r.position,
                .rotation = r.rotation,
                .shapes = shapeScratch_,
                .layer = static_cast<uint32_t>(r.layer),
                .userId = r.id};
    if (rbLive) {
      // The world gets at least 1e-7, but r.mass keeps the raw setting. A mass of 0 therefore
      // compares equal in ApplySettings and is not sent again each step.
      def.mass = std::max(rb->mass, 1e-7f);
      def.useGravity = rb->useGravity;
      def.drag = rb->drag;
      def.angularDrag = rb->angularDrag;
      def.centerOfMass = rb->centerOfMass_;
      def.linearVelocity = rb->velocity_;
      def.angularVelocity = rb->angularVelocity_;
      def.continuous = rb->continuous;
      r.mass = rb->mass;
      r.useGravity = rb->useGravity;
      r.drag = rb->drag;
      r.angularDrag = rb->angularDrag;
      r.kinematic = rb->isKinematic;
      r.continuous = rb->continuous;
    }
    r.body = world_.CreateBody(def);
    r.type = want;
    r.inWorld = true;
    // A new body knows none of the ignored pairs, so they are handed over again after each
    // creation.
    ApplyIgnores(r);
    return;
  }
  world_.SetShapes(r.body, shapeScratch_);
  world_.SetLayer(r.body, static_cast<uint32_t>(r.layer));
  world_.SetPose(r.body, r.position, r.rotation);
  if (!r.inWorld) world_.SetEnabled(r.body, true);
  r.inWorld = true;
  if (rbLive) ApplySettings(r);
}

// Sends only settings that differ from the values last sent, which r remembers. Static bodies have
// none of them.
void ScenePhysics::ApplySettings(PhysicsBodyRecord& r) {
  Rigidbody* rb = r.rigidbody;
  if (!rb || r.body.IsNull() || r.type == BodyType::Static) return;
  if (rb->isKinematic != r.kinematic) {
    world_.SetKinematic(r.body, rb->isKinematic);
    r.kinematic = rb->isKinematic;
    r.type = rb->isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
  }
  if (rb->mass != r.mass) {
    world_.SetMass(r.body, std::max(rb->mass, 1e-7f));
    r.mass = rb->mass;
  }
  if (rb->useGravity != r.useGravity) {
    world_.SetUseGravity(r.body, rb->useGravity);
    r.useGravity = rb->useGravity;
  }
  if (rb->drag != r.drag) {
    world_.SetDrag(r.body, rb->drag);
    r.drag = rb->drag;
  }
  if (rb->angularDrag != r.angularDrag) {
    world_.SetAngularDrag(r.body, rb->angularDrag);
    r.angularDrag = rb->angularDrag;
  }
  if (rb->continuous != r.continuous) {
    world_.SetContinuous(r.body, rb->continuous);
    r.continuous = rb->continuous;
  }
}

void ScenePhysics::ApplyIgnores(PhysicsBodyRecord& r) {
  for (const auto& [a, b] : ignored_) {
    Collider* ca = ColliderOf(a);
    Collider* cb = ColliderOf(b);
    if (!ca || !cb) continue;
    PhysicsBodyRecord* ra = ca->attached_;
    PhysicsBodyRecord* rb = cb->attached_;
    // Skips pairs within one body and pairs that do not involve r.
    if (!ra || !rb || ra == rb || (ra != &r && rb != &r)) continue;
    if (!ra->body.IsNull() && !rb->body.IsNull()) world_.IgnoreCollision(ra->body, rb->body, true);
  }
}

// Flushing first means that a component just registered can already have its body here. Static
// bodies give a null id, so callers use their stored values.
BodyId ScenePhysics::Sync(const Rigidbody& rb) {
  Flush();
  PhysicsBodyRecord* r = rb.record_;
  if (!r || r->body.IsNull() || r->type == BodyType::Static) return {};
  ApplySettings(*r);
  return r->body;
}

// ---------------------------------------------------------------- steps

void ScenePhysics::BeforeStep() {
  // Settles pending changes before the loop, as rebuilding can drop records and reorder list_. For
  // the same reason the loop only marks records, and the second Flush rebuilds them.
  Flush();
  for (PhysicsBodyRecord* r : list_) {
    if (!r->inWorld) continue;
    Transform& t = r->object->transform();
    if (r->rigidbody) ApplySettings(*r);
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (Rigidbody* rb = r->rigidbody; rb && r->type != BodyType::Static) {
      if (rb->movePosition_) p = *rb->movePosition_;
      if (rb->moveRotation_) q = *rb->moveRotation_;
    }
    // Compared with the pose last exchanged with the world, so a body moved only by the simulation
    // is not teleported back onto its own pose.
    if (p != r->position || q != r->rotation) {
      world_.SetPose(r->body, p, q);
      r->position = p;
      r->rotation = q;
    }
    bool changed = t.lossyScale() != r->scale || r->object->layer != r->layer;
    for (Collider* c : r->colliders)
      if (!SameShape(c->LocalShape(), c->built_)) changed = true;
    if (changed && !r->dirty) {
      r->dirty = true;
      dirtyRecords_.push_back(r);
    }
  }
  Flush();
}

void ScenePhysics::AfterStep() {
  for (PhysicsBodyRecord* r : list_) {
    if (!r->inWorld || r->type == BodyType::Static) continue;
    Rigidbody* rb = r->rigidbody;
    const bool moved = rb && (rb->movePosition_ || rb->moveRotation_);
    // A kinematic body already follows its transform, so there is something to write back only
    // after MovePosition or MoveRotation.
    if (r->type == BodyType::Kinematic && !moved) continue;
    const Pose pose = world_.GetPose(r->body);
    if (pose.position == r->position && pose.rotation == r->rotation && !moved) continue;
    Transform& t = r->object->transform();
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    // Read back from the transform, not copied from the pose: converting through a parent can
    // round the values, and BeforeStep would take the difference for a move made by code.
    r->position = t.position();
    r->rotation = t.rotation();
    if (rb) {
      rb->movePosition_.reset();
      rb->moveRotation_.reset();
    }
  }
  // What began and stopped touching, held by references until it is delivered.
  pending_.clear();
  // Queued in a fixed order: trigger enters, trigger exits, then contacts. A collider that is
  // already gone is stored as null, and Deliver skips its event.
  for (const TriggerPairEvent& e : world_.TriggerEnters())
    pending_.push_back({true, true, ColliderOf(e.trigger.shapeUserId), ColliderOf(e.other.shapeUserId), {}, {}, {}});
  for (const TriggerPairEvent& e : world_.TriggerExits())
    pending_.push_back({true, false, ColliderOf(e.trigger.shapeUserId), ColliderOf(e.other.shapeUserId), {}, {}, {}});
  for (const ContactEvent& e : world_.ContactEnters())
    pending_.push_back({false, true, ColliderOf(e.a.shapeUserId), ColliderOf(e.b.shapeUserId), e.point, e.normal,
                        e.relativeVelocity});
}

void ScenePhysics::Deliver() {
  for (size_t i = 0; i < pending_.size(); ++i) {
    const Pending e = pending_[i];
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    // A side that left the world during earlier calls of this step no longer touches.
    if (e.enter && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) continue;
    // Each pair is told twice, once from each collider's point of view.
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      Rigidbody* selfBody = self->attachedRigidbody();
      // The collider's object and its body's object both hear of the touch; when they are the
      // same, the second entry is null so that nothing is called twice.
      GameObject* recipients[2] = {&self->gameObject(),
                                   selfBody && &selfBody->gameObject() != &self->gameObject() ? &selfBody->gameObject()
                                                                                               : nullptr};
      for (GameObject* obj : recipients) {
        if (!obj || !obj->activeInHierarchy()) continue;
        if (e.trigger) {
          const TriggerEvent te{other, &other->gameObject(), other->attachedRigidbody(), self};
          if (e.enter)
            obj->ForEachLiveComponent([&](Component& c) { c.OnTriggerEnter(te); });
          else
            obj->ForEachLiveComponent([&](Component& c) { c.OnTriggerExit(te); });
        } else {
          // The stored normal and relative velocity are from a's side, so they are flipped for b:
          // a normal of (0, 1, 0) reaches b as (0, -1, 0).
          const float sign = side == 0 ? 1.0f : -1.0f;
          const CollisionEvent ce{other,         &other->gameObject(),     other->attachedRigidbody(), self,
                                  e.point,       e.normal * sign,          e.relativeVelocity * sign};
          obj->ForEachLiveComponent([&](Component& c) { c.OnCollisionEnter(ce); });
        }
      }
    }
  }
  pending_.clear();
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> ScenePhysics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, bool hitTriggers) {
  Flush();
  const auto h = world_.Raycast(origin, direction, maxDistance, layerMask, hitTriggers);
  if (!h) return std::nullopt;
  Collider* c = ColliderOf(h->shapeUserId);
  if (!c) return std::nullopt;
  return RaycastHit{h->point, h->normal, h->distance, c, &c->gameObject(), c->attachedRigidbody()};
}

size_t ScenePhysics::OverlapSphere(const Vec3& center, float radius, std::span<Collider*> out, uint32_t layerMask,
                                   bool hitTriggers) {
  Flush();
  // The scratch buffer only grows, and the span passed on is cut to out.size(), so an earlier,
  // larger query does not widen this one.
  if (overlapScratch_.size() < out.size()) overlapScratch_.resize(out.size());
  const size_t n = world_.OverlapSphere(center, radius, layerMask,
                                        std::span<OverlapResult>(overlapScratch_.data(), out.size()), hitTriggers);
  size_t k = 0;
  // Results whose collider is no longer known are left out and the rest closed up, so the count
  // returned can be smaller than n.
  for (size_t i = 0; i < n; ++i)
    if (Collider* c = ColliderOf(overlapScratch_[i].shapeUserId)) out[k++] = c;
  return k;
}

void ScenePhysics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b || !a->id_ || !b->id_) return;
  Flush();
  // The smaller id goes first, so the order of the arguments does not matter: ids 7 and 3 are
  // stored as (3, 7) either way.
  const auto key = std::minmax(a->id_, b->id_);
  const std::pair<uint64_t, uint64_t> pair(key);
  const auto it = std::lower_bound(ignored_.begin(), ignored_.end(), pair);
  const bool found = it != ignored_.end() && *it == pair;
  if (ignore && !found) ignored_.insert(it, pair);
  if (!ignore && found) ignored_.erase(it);
  PhysicsBodyRecord* ra = a->attached_;
  PhysicsBodyRecord* rb = b->attached_;
  // If a side has no body yet, the stored pair is enough: ApplyIgnores passes it on when the body
  // is created.
  if (ra && rb && ra != rb && !ra->body.IsNull() && !rb->body.IsNull())
    world_.IgnoreCollision(ra->body, rb->body, ignore);
}

// Reads only the stored pairs, so it needs no flush and also answers for colliders that have no
// body at present.
bool ScenePhysics::IsIgnoringCollision(Collider* a, Collider* b) {
  if (!a || !b || !a->id_ || !b->id_) return false;
  const auto key = std::minmax(a->id_, b->id_);
  return std::binary_search(ignored_.begin(), ignored_.end(), std::pair<uint64_t, uint64_t>(key));
}

}  // namespace dovra
