/*
 * Does all its work in OnEnable: a shake, a sound, then the debris. The sound and the pieces draw
 * from the runtime's shared random generator, so adding, removing or reordering draws shifts the
 * results of later ones.
 */
#include "game/weapons/explosion_object.h"

#include <algorithm>

#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/clip_at_point.h"
#include "game/weapons/pooled_spawn.h"

namespace dovra {

void ExplosionObject::OnEnable() {
  Runtime& r = rt();
  const Vec3 position = transform().position();
  CameraEffects::Shake(r, ShakeForce, position);
  Random& rnd = r.random();
  // A stored 0, also the default, means sound is on; when muted, no random draw is spent on a
  // clip.
  if (!Sounds.empty() && r.prefs().GetInt(prefs::kSoundSave, 0) == 0)
    PlayClipAtPoint(r, Sounds[static_cast<size_t>(rnd.Range(0, static_cast<int>(Sounds.size())))], position);
  if (!Template) return;
  for (int32_t i = 0, n = std::min(Num, kMaxPieces); i < n; ++i) {
    // Whole-number draws divided by 10 give steps of 0.1, so a y draw of 15 lifts the piece by
    // 1.5; y reaches further up than down.
    const Vec3 offset(static_cast<float>(rnd.Range(-10, 10)) / 10.0f, static_cast<float>(rnd.Range(-10, 20)) / 10.0f,
                      static_cast<float>(rnd.Range(-10, 10)) / 10.0f);
    GameObject* piece = SpawnPooledForLifeTime(r, Template, position + offset, rnd.RotationUniform(), LifeTimeObject);
    if (!piece) continue;
    const int32_t s = RandomScale ? rnd.Range(1, Scale) : Scale;
    // A scale below 1 is not applied, and the piece keeps the one it has.
    if (s >= 1) piece->transform().SetLocalScale(Vec3(static_cast<float>(s)));
    if (Rigidbody* rb = piece->GetComponent<Rigidbody>())
      rb->AddForce(Vec3(rnd.Range(-Force.x, Force.x), rnd.Range(-Force.y, Force.y), rnd.Range(-Force.z, Force.z)));
  }
}

}  // namespace dovra
