/*
 * Flies a launched missile one fixed step at a time. FixedUpdate goes on only while IsFlying
 * holds, then detaches, moves, steers and emits particles. On its first pass it also hands the end
 * of the flight to a VrDestroyBullet.
 */
#include "game/heli/missile_mover.h"

#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/destroy_bullet.h"

namespace dovra {

namespace {
// The shortest rotation taking unit vector `a` onto unit vector `b`.
Quat FromTo(const Vec3& a, const Vec3& b) {
  const float d = glm::dot(a, b);
  // For nearly opposite vectors the quaternion built below shrinks to zero and cannot be
  // normalised, so an axis perpendicular to `a` serves for a half turn; kUp replaces kRight when
  // `a` lies along kRight.
  if (d < -0.9999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-4f) axis = glm::cross(kUp, a);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  // Normalising (1 + d, cross) halves the angle: perpendicular vectors give (1, unit axis), which
  // is a 90 degree turn.
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}
}  // namespace

const std::vector<std::pair<VrMissileMover::MissileType, const char*>>& EnumTraits<VrMissileMover::MissileType>::Names() {
  static const std::vector<std::pair<VrMissileMover::MissileType, const char*>> n = {
      {VrMissileMover::MissileType::LockTarget, "LockTarget"}, {VrMissileMover::MissileType::None, "None"}};
  return n;
}

// Taken before the first flying step detaches the missile, after which its root would be itself.
void VrMissileMover::Awake() { Root = &transform().root()->gameObject(); }

void VrMissileMover::Start() {
  for (auto& p : MissileParticles)
    if (p) p->Stop();
}

bool VrMissileMover::IsFlying() const {
  if (!Used) return false;
  if (_MissileType == MissileType::None) return true;
  // A lock-on missile whose target goes away stops counting as flying.
  return LockedTarget && LockedTragetNode;
}

void VrMissileMover::FixedUpdate() {
  if (!IsFlying()) return;
  const float dt = rt().time().fixedDeltaTime;
  Transform& t = transform();
  if (t.parent()) t.SetParent(nullptr, true);
  t.Translate(ForceAxis * Speed * dt);
  if (_MissileType == MissileType::LockTarget) {
    const Vec3 to = LockedTragetNode->transform().position() - t.position();
    const float len = glm::length(to);
    const float axisLen = glm::length(ForceAxis);
    if (len > 1e-4f && axisLen > 1e-6f) {
      direction = to / len;
      // The rotation that points the flight axis (not the forward axis) along `direction`.
      const Quat axisToForward = FromTo(ForceAxis / axisLen, kForward);
      t.SetRotation(Slerp(t.rotation(), LookRotation(direction) * axisToForward, dt * 5.0f));
    }
  }
  for (auto& p : MissileParticles)
    if (p) p->Emit(1);
  if (!armed_) {
    armed_ = true;
    auto* d = GetComponent<VrDestroyBullet>();
    if (!d) d = gameObject().AddComponent<VrDestroyBullet>();
    d->DestroyTime = DestroyTime;
    d->Root = Root;
  }
}

}  // namespace dovra
