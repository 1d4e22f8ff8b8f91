#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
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
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale{1.0f};

  Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation = EulerToQuat(e); }

  // World pose.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  Vec3 lossyScale() const;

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
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace dovra
