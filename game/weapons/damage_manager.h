#pragma once
// DamageManager: the damage receiver of an enemy soldier or vehicle. It keeps hit points, shows
// its health bar from the first hit on and, when the hit points reach zero, spawns the wreck
// effect of a vehicle and hands over to the enemy handler (which presents the death and
// reports the kill). Hits on a dead receiver are ignored; negative damage heals (only the bar
// is clamped).
//
// Damage arrives as the "ApplyDamage" message with a DamagePack (projectiles, hit-scan shots)
// or as a plain amount from explosions.
#include <cstdint>

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/weapons/damage_pack.h"

namespace dovra {

class AI_EnemyHandler;
class Camera;
class Image;

class DamageManager : public Component {
 public:
  Ref<GameObject> Canvas;          // the health-bar panel; inactive until the first hit
  Ref<Image> HealthBarImage;       // the health bar
  bool IsVehicle = false;          // spawn Effect at death
  TemplateRef Effect;              // wreck or explosion effect of a vehicle
  int32_t HP = 100;                // current hit points
  int32_t MaxHP = 100;             // hit points of a full bar
  Ref<GameObject> LatestHit;       // Owner of the last DamagePack received
  Ref<AI_EnemyHandler> Character;  // notified at death; the one on this object when unset
  Ref<Camera> MainCamera;          // the bar looks the way it looks

  // A hit with an owner (the "ApplyDamage" message).
  virtual void ApplyDamage(const DamagePack& damage);
  // A hit without an owner (explosions).
  virtual void ApplyDamage(int32_t damage);
  // The death step.
  void Dead();

  void Start() override;
  void LateUpdate() override;

 private:
  void Hit(int32_t damage);
};

}  // namespace dovra
