/*
 * Places two helicopter views: a chase camera moved in the fixed step and a cockpit camera turned
 * per frame. Both obtain their target through Resolve and skip the step when there is none.
 */
#include "game/heli/heli_cameras.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/heli/heli_lookup.h"

namespace dovra {

namespace {
GameObject* Resolve(Runtime& rt, Ref<GameObject>& target, bool byName, const std::string& name) {
  // While the target is null the search by name is repeated on each call, so a helicopter that
  // appears later is still picked up.
  if (!target && byName) target = FindHeliObjectByName(rt, name);
  return target.get();
}
}  // namespace

void Vr_ThirdPersonCam::FixedUpdate() {
  GameObject* target = Resolve(rt(), Target, findbyname, Gameobjname);
  if (!target) return;
  const float dt = rt().time().fixedDeltaTime;
  Transform& t = transform();
  Transform& tt = target->transform();
  const float camYaw = t.eulerAngles().y;
  // Takes the shorter way round: from camera yaw 350 to target yaw 10 the difference is -340,
  // which becomes 20.
  float d = std::fmod(tt.eulerAngles().y - camYaw, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  const float yaw = camYaw + d * Clamp(RotationDamping * dt, 0.0f, 1.0f);
  const Vec3 before = t.position();
  const Vec3 goal = tt.position() - (EulerToQuat(Vec3(0.0f, yaw, 0.0f)) * kForward) * DistanceFromTarget;
  Vec3 p = glm::mix(before, goal, Clamp(FollowSpeed * dt, 0.0f, 1.0f));
  // Replaces the height from the mix above, so FollowSpeed acts on horizontal movement and
  // HeightDamping alone on height.
  p.y = Lerp(before.y, tt.position().y + HeightFromTarget, Clamp(HeightDamping * dt, 0.0f, 1.0f));
  t.SetPosition(p);
  t.LookAt(tt.position());
}

void VrHeli_FpsCamera::Update() {
  GameObject* target = Resolve(rt(), Target, findbyname, Gameobjname);
  if (!target) return;
  Input& in = rt().Get<Input>();
  vehiclerotation = target->transform().rotation().y;
  mouseX = Clamp(mouseX + in.GetAxis("Mouse X"), -mouseXclamp, mouseXclamp);
  // Yorientationvelocity carries the smoothing speed from one frame to the next and must not be
  // reset in between.
  mouseY = SmoothDamp(mouseY - in.GetAxis("Mouse Y"), vehiclerotation, Yorientationvelocity,
                      rt().time().deltaTime * SmoothSpeed, rt().time().deltaTime);
  transform().SetLocalRotation(EulerToQuat(Vec3(0.0f, mouseX, mouseY)));
}

}  // namespace dovra
