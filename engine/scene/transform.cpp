#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace dovra {

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // never parent under an own descendant
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  owner_->OnParentChanged();
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") {
      const Transform* next = nullptr;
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
  const glm::mat3 r = glm::mat3_cast(localRotation);
  glm::mat4 m(1.0f);
  m[0] = Vec4(r[0] * localScale.x, 0.0f);
  m[1] = Vec4(r[1] * localScale.y, 0.0f);
  m[2] = Vec4(r[2] * localScale.z, 0.0f);
  m[3] = Vec4(localPosition, 1.0f);
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vec3& p) {
  localPosition = parent_ ? Vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quat& q) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

// Up the parent chain: each level scales, rotates and moves the point (the same as the
// matrix product, without building it).
Vec3 Transform::TransformPoint(const Vec3& p) const {
  Vec3 q = p;
  for (const Transform* t = this; t; t = t->parent_) q = t->localPosition + t->localRotation * (t->localScale * q);
  return q;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

void Transform::Rotate(const Vec3& e, bool world) {
  const Quat q = EulerToQuat(e);
  if (world)
    SetRotation(glm::normalize(q * rotation()));
  else
    localRotation = glm::normalize(localRotation * q);
}

void Transform::Translate(const Vec3& delta, bool world) {
  if (world)
    SetPosition(position() + delta);
  else
    SetPosition(position() + rotation() * delta);
}

}  // namespace dovra
