/*
 * Replaces a vehicle part with an explosion effect, at once or after a delay; Start() picks the
 * moment and Delay() does the work.
 */
#include "game/enemies/part_explosion.h"

#include "engine/runtime/runtime.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/level/levels_manager.h"
#include "game/weapons/pooled_spawn.h"

namespace dovra {

void Part_Explosion::Start() {
  if (IsBlast)
    Delay();
  else
    Schedule(&Part_Explosion::Delay, kDelaySeconds);
}

void Part_Explosion::Delay() {
  TemplateRef tmpl;
  if (Levels_Manager* lm = Levels_Manager::Instance(rt())) tmpl = lm->PartExplosionTemplate;
  // The wave manager's effect is used only when the level manager is absent or has none set.
  if (!tmpl)
    if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(rt())) tmpl = waves->PartExplosionTemplate;
  if (!tmpl)
    rt().log().Warning("Part explosion template not found");
  else
    SpawnPooledOrCreate(rt(), tmpl, transform().position(), Quat(1.0f, 0.0f, 0.0f, 0.0f), true);
  // The part goes even when no effect was found.
  rt().Destroy(&gameObject());
}

}  // namespace dovra
