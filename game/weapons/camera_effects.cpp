/*
 * Looks up the shaker stored in the runtime's Statics on each call and passes the request on.
 */
#include "game/weapons/camera_effects.h"

#include "engine/runtime/runtime.h"
#include "game/weapons/camera_shaker.h"

namespace dovra {

void CameraEffects::Shake(Runtime& rt, const Vec3& power, const Vec3& position) {
  if (CameraShaker* s = rt.GetStatics<Statics>().Shaker.get()) s->Shake(power, position);
}

}  // namespace dovra
