#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
//
// The world rotation and scale are kept once worked out (a chain of products from the root)
// and worked out again only after a change of the local rotation or scale of the object or of
// an ancestor, or of its parent: so local changes go through the setters. A kept value is the
// same, to the bit, as the product worked out afresh.
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"

namespace dovra {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  Transform* root();
  // Re-parents; keeps the world pose when `worldPositionStays`.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Finds a descendant by a path of names ("Panel/Button").
  Transform* Find(const std::string& path) const;

  // Local pose.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    Changed();
  }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Changed();
  }

  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }

  // World pose.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const {
    if (stale_) Refresh();
    return worldRotation_;
  }
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  Vec3 lossyScale() const {
    if (stale_) Refresh();
    return worldScale_;
  }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void LookAt(const Vec3& target, const Vec3& up = kUp);
  // Rotates by Euler degrees, about the local axes unless `world`.
  void Rotate(const Vec3& eulerDegrees, bool world = false);
  void Translate(const Vec3& delta, bool world = false);

 private:
  friend class GameObject;
  friend class Runtime;
  // Marks the kept world rotation and scale of this object and its descendants out of date.
  // A stale object's descendants are all stale already, so the walk stops there.
  void Changed();
  // Works out the world rotation and scale from the parent's.
  void Refresh() const;
  // Re-links under `parent` (no pose kept): the one place the parent changes.
  void Link(Transform* parent);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable bool stale_ = false;  // the kept values above are out of date
};

}  // namespace dovra
