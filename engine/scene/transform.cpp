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
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorld() * m : m;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return Vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const Vec3& p) {
  localPosition = parent_ ? Vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quat& q) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * glm::vec4(p, 1.0f)); }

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
