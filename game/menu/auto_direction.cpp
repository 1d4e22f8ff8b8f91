/*
 * Eases an object's rotation towards a target each frame, mixing look-at angles with current ones
 * per axis.
 */
#include "game/menu/auto_direction.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace dovra {

void AutoDirection::Update() {
  GameObject* t = target.get();
  if (!t) return;
  Transform& self = transform();
  const Vec3 to = t->transform().position() - self.position();
  if (glm::dot(to, to) < 0.001f) return;
  const Vec3 wanted = QuatToEuler(LookRotation(to, kUp));
  const Vec3 current = self.eulerAngles();
  const Vec3 composed{rotateX ? wanted.x : current.x, rotateY ? wanted.y : current.y, rotateZ ? wanted.z : current.z};
  // At speed 5 a 0.02 s frame covers a tenth of the remaining turn; the clamp stops frames over
  // 0.2 s from overshooting.
  self.SetRotation(Slerp(self.rotation(), EulerToQuat(composed), Clamp01(rotationSpeed * rt().time().deltaTime)));
}

}  // namespace dovra
