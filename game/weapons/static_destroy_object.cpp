/*
 * Turns incoming damage into lost hit points, a health bar and, at zero, a single death sequence.
 * Both ApplyDamage forms drop hits once HP is spent and meet in Hit, which calls Dead.
 */
#include "game/drone/hit_feedback.h"
#include "game/weapons/static_destroy_object.h"

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"
#include "game/weapons/health_bar_display.h"

namespace dovra {

void StaticDestroyObject::Start() {
  if (GameManager* gm = GameManager::Instance(rt()))
    MainCamera = gm->UICamera;
  else if (FreeModeManager* fm = FreeModeManager::Instance(rt()))
    MainCamera = fm->UICamera;
}

void StaticDestroyObject::ApplyDamage(const DamagePack& damage) {
  if (HP <= 0) return;
  LatestHit = damage.Owner;
  Hit(damage.Damage);
}

void StaticDestroyObject::ApplyDamage(int32_t damage) {
  if (HP <= 0) return;
  Hit(damage);
}

void StaticDestroyObject::Hit(int32_t damage) {
  // HP is not clamped, so 10 points hit for 25 leave -15, still a kill through the <= test. A
  // negative amount raises HP and reports no enemy hit.
  HP -= damage;
  const bool killed = HP <= 0;
  if (killed) Dead();
  ShowHealthBar(Canvas.get(), HealthBarImage.get(), HP, MaxHP);
  // Only the player's weapons hurt enemies, so every hit is the player's to see.
  if (damage > 0) HitFeedback::EnemyHit(rt(), killed);
}

void StaticDestroyObject::Dead() {
  // Dead can also be called directly while HP remains. Later hits can then bring HP to zero and
  // call it again, and this test keeps the kill from being counted twice.
  if (IsDead) return;
  if (Effect) Effect->SetActive(true);
  if (DestroyObj) DestroyObj->SetActive(true);
  if (Levels_Manager* lm = Levels_Manager::Instance(rt())) lm->EnemyKilled();
  if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(rt())) waves->EnemyKilled();
  IsDead = true;
  rt().Destroy(&gameObject(), kRemoveDelay);
}

void StaticDestroyObject::LateUpdate() { FaceCamera(Canvas.get(), MainCamera.get()); }

}  // namespace dovra
