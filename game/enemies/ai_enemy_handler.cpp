#include "game/enemies/ai_enemy_handler.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tweens.h"
#include "game/enemies/ai_shooter.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/level/levels_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/sound_manager.h"

namespace dovra {

void AI_EnemyHandler::Start() { Schedule(&AI_EnemyHandler::IndiactionActive, kIndicatorDelay); }

void AI_EnemyHandler::IndiactionActive() {
  if (Indicator) Indicator->SetActive(true);
}

void AI_EnemyHandler::IsDead() {
  if (IsKilled) return;
  if (IsVehicle)
    ForVehicle();
  else
    ForCharacter();
  Schedule(&AI_EnemyHandler::SoundPlay, kSoundDelay);
  if (AIShooter* shooter = GetComponent<AIShooter>()) shooter->Dead();
  IsKilled = true;
  DropFromTargets();
  if (Indicator) Indicator->SetActive(false);
  if (Levels_Manager* lm = Levels_Manager::Instance(rt())) lm->EnemyKilled();
  if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(rt())) waves->EnemyKilled();
  PlayAnything.Invoke();
}

void AI_EnemyHandler::ActivateRagdoll() {
  std::vector<Rigidbody*> bodies;
  gameObject().GetComponentsInChildren<Rigidbody>(bodies);
  for (Rigidbody* rb : bodies) rb->isKinematic = false;
}

void AI_EnemyHandler::DropFromTargets() {
  // Weapons find their targets by tag: the dead enemy (and its parts tagged like it) no longer
  // carries it, so it leaves the target lists at their next refresh and cannot be locked.
  const std::string alive = gameObject().tag;
  std::vector<Transform*> stack{&transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (t->gameObject().tag == alive) t->gameObject().tag = kDeadTag;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

void AI_EnemyHandler::ForCharacter() {
  if (character.Anim) character.Anim->SetEnabled(false);
  if (character.Collider) character.Collider->SetEnabled(false);
  // A corpse takes no more shots: every collider goes off, except on a ragdoll, whose limbs need
  // theirs to fall onto the ground.
  if (!IsStatic) {
    std::vector<Collider*> colliders;
    gameObject().GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* c : colliders) c->SetEnabled(false);
  }
  if (IsStatic) ActivateRagdoll();
  Schedule(&AI_EnemyHandler::FadeAndDestroy, kFadeDelay);
}

void AI_EnemyHandler::FadeAndDestroy() {
  SkinnedMeshRenderer* mesh = character.SkinMesh.get();
  if (!mesh) {
    // Nothing to fade: the soldier goes when the fade would have ended.
    rt().Destroy(&gameObject(), kFadeSeconds);
    return;
  }
  // The renderer's colour is its own copy of the material: fading it leaves other soldiers be.
  Ref<SkinnedMeshRenderer> target(mesh);
  Ref<GameObject> self(&gameObject());
  TweenFloat(
      *this, [target] { return target ? target->color.a : 0.0f; },
      [target](float a) {
        if (target) target->color.a = a;
      },
      0.0f, kFadeSeconds)
      .OnComplete([self] {
        if (self) self->rt().Destroy(self.get());
      });
}

void AI_EnemyHandler::ForVehicle() {
  for (auto& rb : vehicle.Rigidbodies)
    if (rb) rb->isKinematic = false;
  for (auto& part : vehicle.part_Explosion)
    if (part) part->SetEnabled(true);
  // The wreck's engine falls silent.
  std::vector<AudioSource*> sources;
  gameObject().GetComponentsInChildren<AudioSource>(sources);
  for (AudioSource* s : sources)
    if (s->loop) s->Stop();
  rt().Destroy(&gameObject(), kVehicleRemoveDelay);
}

void AI_EnemyHandler::SoundPlay() {
  SoundManager* sm = SoundManager::instance(rt());
  if (!sm || rt().prefs().GetInt(prefs::kSoundSave, 0) != 0) return;
  AudioSource* source = IsVehicle ? sm->BigTarget.get() : sm->TargetDestroy.get();
  if (source) source->Play();
}

}  // namespace dovra
