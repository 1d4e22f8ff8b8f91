/*
 * Flies the rocket in two loops: FixedUpdate sets the body's velocity along the current facing,
 * while Update turns that facing toward Target, sets off the damage member near the end of life
 * and runs the seeker's search. OnEnable prepares each flight by clearing Target and restoring
 * Speed, so a launcher must assign its target after the spawn. Both loops stand still while a
 * pooled missile is idle.
 */
#include "game/weapons/mover_missile.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"
#include "game/menu/drone_record_upgrade.h"
#include "game/services/cloud_initializer.h"
#include "game/weapons/damage.h"
#include "game/weapons/finder_pool.h"
#include "game/weapons/object_pool.h"
#include "game/weapons/target_collector.h"
#include "game/weapons/weapon_system.h"

namespace dovra {

bool MoverMissile::Idle() const { return WeaponSystem::Pool(rt()) && objectPool && !objectPool->Active; }

void MoverMissile::Awake() {
  speedTemp = Speed;
  objectPool = GetComponent<ObjectPool>();
  rigidBody = GetComponent<Rigidbody>();
}

void MoverMissile::Start() {
  CloudInitializer* cloud = CloudInitializer::instance(rt());
  IsUpgrationShown = cloud && cloud->IsUpgrationShown;
  // The upgrade's Rocketspeed replaces the acceleration, not the starting Speed.
  if (IsUpgrationShown)
    if (DroneUpgrade* up = DroneUpgrade::Instance(rt())) SpeedMult = static_cast<float>(up->Rocketspeed);
  if (objectPool && WeaponSystem::Pool(rt())) {
    objectPool->LifeTime = LifeTime;
    objectPool->SetDestroy(LifeTime);
  } else {
    rt().Destroy(&gameObject(), LifeTime);
  }
  timeCount = static_cast<float>(rt().time().time);
}

void MoverMissile::OnEnable() {
  // An unset preference reads as 0, which plays the sound.
  if (AudioSource* s = Sound.get(); s && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0) s->Play();
  Target = nullptr;  // the launcher sets it again right after spawning
  Speed = speedTemp;
  timeCount = static_cast<float>(rt().time().time);
  if (objectPool) {
    objectPool->LifeTime = LifeTime;
    objectPool->SetDestroy(LifeTime);
  }
}

void MoverMissile::FixedUpdate() {
  if (Idle()) return;
  Rigidbody* rb = rigidBody.get();
  if (!rb) return;
  const float dt = rt().time().fixedDeltaTime;
  Random& r = rt().random();
  const Vec3 noise(r.Range(-Noise.x, Noise.x), r.Range(-Noise.y, Noise.y), r.Range(-Noise.z, Noise.z));
  // The velocity is replaced, not added to, so the noise of one step does not build up in the
  // next.
  rb->SetVelocity(transform().forward() * Speed * dt + noise);
  if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissile::Update() {
  if (Idle()) return;
  const float now = static_cast<float>(rt().time().time);
  Transform& t = transform();
  // With LifeTime 5 this fires 4.5 s after timeCount. Moving timeCount to now keeps it from firing
  // again on the next frame if the missile is still active.
  if (now >= timeCount + LifeTime - 0.5f)
    if (Damage* dmg = GetComponent<Damage>()) {
      dmg->Active(t.position());
      timeCount = now;
      if (!gameObject().activeInHierarchy()) return;  // returned to the pool
    }
  if (GameObject* target = Target.get()) {
    const Vec3 to = target->transform().position() - t.position();
    // Damping 3 with a 0.02 s frame covers 6% of the remaining turn.
    t.SetRotation(Slerp(t.rotation(), LookRotation(to), rt().time().deltaTime * Damping));
    const float len = glm::length(to);
    const Vec3 dir = len > 0 ? to / len : Vec3(0.0f);
    if (glm::dot(dir, t.forward()) < TargetLockDirection) Target = nullptr;
  }
  if (Seeker) {
    if (timetorock > DurationLock) {
      if (!locked && !Target) Search();
      timetorock = 0;
    } else {
      timetorock += 1;
    }
    // Cleared along with the target, because the search above runs only when both are unset.
    if (!Target) locked = false;
  }
}

void MoverMissile::Search() {
  FinderPool* finder = WeaponSystem::Finder(rt());
  if (!finder) return;
  const Transform& t = transform();
  const Vec3 pos = t.position();
  const Vec3 fwd = t.forward();
  // Starts above any distance that can pass the DistanceLock test, so the first accepted entry
  // becomes Target.
  double nearest = 2147483648.0;
  for (const std::string& tag : TargetTag) {
    // The first request for a tag gives null but makes the finder collect it, so a later search
    // can see its objects.
    TargetCollector* collector = finder->FindTargetTag(tag);
    if (!collector) continue;
    for (const Ref<GameObject>& ref : collector->Targets) {
      GameObject* entry = ref.get();
      if (!entry) continue;
      const Vec3 to = entry->transform().position() - pos;
      const float dist = glm::length(to);
      const Vec3 dir = dist > 0 ? to / dist : Vec3(0.0f);
      if (glm::dot(dir, fwd) >= TargetLockDirection && dist < static_cast<float>(DistanceLock)) {
        locked = true;
        // nearest is shared by all tags, so tag order matters only between equal distances, where
        // the earlier entry stays.
        if (dist < nearest) {
          Target = entry;
          nearest = dist;
        }
      }
    }
  }
}

}  // namespace dovra
