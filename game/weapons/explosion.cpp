#include "game/weapons/explosion.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/scene_physics.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/services/cloud_initializer.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/clip_at_point.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/drone_damage.h"

namespace dovra {

namespace {
// The query buffer of every blast of a runtime. A blast may set off another (a wreck effect
// spawned by a death), so the hits are copied out before anything reacts to them.
struct BlastScratch {
  std::array<Collider*, Explosion::kMaxColliders> hits{};
};
}  // namespace

int32_t Explosion::DamageAt(float distance, int32_t radius, int32_t damage) {
  const double share = radius > 0 ? std::clamp(1.0 - static_cast<double>(distance) / radius, 0.0, 1.0) : 0.0;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(share * damage));
}

void Explosion::Start() { TakeUpgrade(); }

void Explosion::TakeUpgrade() {
  // The enable step runs before Start, so the first blast takes the upgrade here too.
  if (upgradeTaken_) return;
  upgradeTaken_ = true;
  if (!DroneWeapon) return;  // a wreck's or a structure's own blast keeps its damage
  if (std::optional<int32_t> upgraded = DroneDamage(rt(), WeaponType)) Damage = *upgraded;
}

void Explosion::OnEnable() {
  TakeUpgrade();
  Blast();
}

void Explosion::Blast() {
  Runtime& r = rt();
  const Vec3 position = transform().position();
  IsActive = false;
  if (ParticleSystem) ParticleSystem->Play();
  CameraEffects::Shake(r, ShakeForce, position);
  auto& hits = r.GetStatics<BlastScratch>().hits;
  const size_t count = r.Get<ScenePhysics>().OverlapSphere(position, static_cast<float>(Radius), hits);
  if (r.prefs().GetInt(prefs::kSoundSave, 0) == 0) {
    // Heard from afar, a blast is only its rumble.
    const AudioListener* ear = AudioListener::main(r);
    const bool far = !SoundsFar.empty() && ear &&
                     glm::distance(ear->transform().position(), position) > FarSoundDistance;
    PlayClipAtPoint(r, PickClip(r, far ? SoundsFar : Sounds), position);
    if (Sound) Sound->Play();
  }
  // Receivers may remove objects while we walk; hold the colliders by reference.
  std::vector<Ref<Collider>> found(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count));
  for (size_t i = 0; i < count; ++i) {
    Collider* col = found[i].get();
    if (!col) continue;
    GameObject& obj = col->gameObject();
    if (Rigidbody* rb = obj.GetComponent<Rigidbody>())
      rb->AddExplosionForce(static_cast<float>(Force), position, static_cast<float>(Radius), kUpwardsModifier,
                            ForceMode::Force);
    if (DamageManager* receiver = obj.GetComponent<DamageManager>()) {
      const float d = glm::length(obj.transform().position() - position);
      receiver->ApplyDamage(DamageAt(d, Radius, Damage));
    }
    if (!IsActive && GroundEffect) {
      IsActive = true;
      GroundEffect->gameObject().SetActive(true);
      GroundEffect->Play();
      if (obj.CompareTag("EnemyVehicle") || obj.CompareTag("Water")) GroundEffect->gameObject().SetActive(false);
    }
  }
}

}  // namespace dovra
