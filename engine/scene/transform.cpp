/*
 * Holds position, rotation and scale relative to the parent and derives world values from them.
 * World rotation and scale are cached: Changed marks a subtree stale and Refresh recomputes one
 * transform from its parent. World position and the matrix are worked out up the parent chain on
 * each call. World-space setters convert to local values first.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace dovra {

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::Changed() {
  // Stopping here relies on everything below a stale transform being stale already.
  if (stale_) return;
  stale_ = true;
  for (Transform* c : children_) c->Changed();
}

void Transform::Refresh() const {
  if (parent_) {
    worldRotation_ = parent_->rotation() * localRotation_;
    worldScale_ = parent_->lossyScale() * localScale_;
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  stale_ = false;
}

void Transform::Link(Transform* parent) {
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Changed();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // never parent under an own descendant
  // World values must be read before Link, since afterwards they would resolve against the new
  // parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  Link(parent);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // World scale 6 under a parent scale of 2 becomes local 3; on an axis where the parent's scale
    // is 0 the world value is kept, avoiding a division by zero.
    SetLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  owner_->OnParentChanged();
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts and "." stay on the current transform, so "a//b/" finds the same as "a/b" and an
    // empty path returns this transform.
    if (!part.empty() && part != ".") {
      const Transform* next = nullptr;
      // The first child with the name wins and there is no backtracking: a later sibling of the
      // same name is not tried if the rest of the path fails.
      for (Transform* c : cur->children_)
        if (c->owner_->name == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

glm::mat4 Transform::localToWorld() const {
  // T · R · S built directly: the rotation's columns scaled, the translation in the last.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  glm::mat4 m(1.0f);
  m[0] = Vec4(r[0] * localScale_.x, 0.0f);
  m[1] = Vec4(r[1] * localScale_.y, 0.0f);
  m[2] = Vec4(r[2] * localScale_.z, 0.0f);
  m[3] = Vec4(localPosition_, 1.0f);
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
}

void Transform::SetRotation(const Quat& q) {
  // Solves parent * local = q for local; normalizing keeps rounding errors from building up.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

// Up the parent chain: each level scales, rotates and moves the point (the same as the
// matrix product, without building it).
Vec3 Transform::TransformPoint(const Vec3& p) const {
  Vec3 q = p;
  // Without rotation, point 3 at scale 2 and position 5 gives 5 + 2 * 3 = 11, which is then the
  // input for the parent.
  for (const Transform* t = this; t; t = t->parent_) q = t->localPosition_ + t->localRotation_ * (t->localScale_ * q);
  return q;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

void Transform::Rotate(const Vec3& e, bool world) {
  const Quat q = EulerToQuat(e);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (world)
    SetRotation(glm::normalize(q * rotation()));
  else
    SetLocalRotation(glm::normalize(localRotation_ * q));
}

void Transform::Translate(const Vec3& delta, bool world) {
  if (world)
    SetPosition(position() + delta);
  else
    SetPosition(position() + rotation() * delta);
}

}  // namespace dovra
