#include "game/weapons/damage_manager.h"

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "game/drone/hit_feedback.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/weapons/health_bar_display.h"
#include "game/weapons/pooled_spawn.h"

namespace dovra {

void DamageManager::Start() {
  if (GameManager* gm = GameManager::Instance(rt()))
    MainCamera = gm->UICamera;
  else if (FreeModeManager* fm = FreeModeManager::Instance(rt()))
    MainCamera = fm->UICamera;
  if (!Character) Character = GetComponent<AI_EnemyHandler>();
}

void DamageManager::ApplyDamage(const DamagePack& damage) {
  if (HP <= 0) return;
  LatestHit = damage.Owner;
  Hit(damage.Damage);
}

void DamageManager::ApplyDamage(int32_t damage) {
  if (HP <= 0) return;
  Hit(damage);
}

void DamageManager::Hit(int32_t damage) {
  HP -= damage;
  const bool killed = HP <= 0;
  if (killed) Dead();
  ShowHealthBar(Canvas.get(), HealthBarImage.get(), HP, MaxHP);
  // Only the player's weapons hurt enemies, so every hit is the player's to see.
  if (damage > 0) HitFeedback::EnemyHit(rt(), killed);
}

void DamageManager::Dead() {
  if (Effect && IsVehicle) SpawnPooledOrCreate(rt(), Effect, transform().position(), transform().rotation());
  // A hit in the very frame the enemy appeared comes before Start: look the handler up here too.
  if (!Character) Character = GetComponent<AI_EnemyHandler>();
  if (AI_EnemyHandler* handler = Character.get()) handler->IsDead();
}

void DamageManager::LateUpdate() { FaceCamera(Canvas.get(), MainCamera.get()); }

}  // namespace dovra
