/*
 * Describes the enemy-side components to the type registry, each under a string name with its
 * fields and its callable operations. The operations listed here are methods without arguments, so
 * an action can run them by name alone. The extra includes supply the full types behind the
 * references that ai_shooter.h only forward declares.
 */
#include "engine/reflect/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/spline/spline.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/enemies/ai_shooter.h"
#include "game/enemies/enemies_topics.h"
#include "game/enemies/part_explosion.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

// AI_EnemyHandler, Character, Vehicle, Part_Explosion, AIShooter
void RegisterEnemyActorTypes(TypeRegistry& reg) {
  // Running Delay by name explodes the part right away, without the wait that Start() would add.
  reg.Add<Part_Explosion>("Part_Explosion").Field("IsBlast", &Part_Explosion::IsBlast).Op("Delay", &Part_Explosion::Delay);

  // `character` and `vehicle` are plain structs held by value; their own members are described by
  // the static Reflect() of each struct, so a new member must be added there and not here.
  reg.Add<AI_EnemyHandler>("AI_EnemyHandler")
      .Field("Indicator", &AI_EnemyHandler::Indicator)
      .Field("character", &AI_EnemyHandler::character)
      .Field("IsStatic", &AI_EnemyHandler::IsStatic)
      .Field("IsVehicle", &AI_EnemyHandler::IsVehicle)
      .Field("vehicle", &AI_EnemyHandler::vehicle)
      .Field("IsKilled", &AI_EnemyHandler::IsKilled)
      .Field("PlayAnything", &AI_EnemyHandler::PlayAnything)
      .Op("IsDead", &AI_EnemyHandler::IsDead)
      .Op("ActivateRagdoll", &AI_EnemyHandler::ActivateRagdoll);

  // Running state is registered next to the settings. Active() overwrites some of it: Bullet
  // becomes MaxBullets, IsDead becomes false and, with a path, splineLength is measured again, so
  // values given to these last only until release. SetTarget takes an argument and is not among
  // the operations.
  reg.Add<AIShooter>("AIShooter")
      .Field("target", &AIShooter::target)
      .Field("IsTargetSwitch", &AIShooter::IsTargetSwitch)
      .Field("Target1", &AIShooter::Target1)
      .Field("Target2", &AIShooter::Target2)
      .Field("gunMuzzle", &AIShooter::gunMuzzle)
      .Field("bulletTemplate", &AIShooter::bulletTemplate)
      .Field("muzzleFlash", &AIShooter::muzzleFlash)
      .Field("Bullet", &AIShooter::Bullet)
      .Field("MaxBullets", &AIShooter::MaxBullets)
      .Field("ReloadTime", &AIShooter::ReloadTime)
      .Field("fireRate", &AIShooter::fireRate)
      .Field("fireTimer", &AIShooter::fireTimer)
      .Field("Sound", &AIShooter::Sound)
      .Field("EnemyHandler", &AIShooter::EnemyHandler)
      .Field("IsMoveOnSpline", &AIShooter::IsMoveOnSpline)
      .Field("IsReadyFire", &AIShooter::IsReadyFire)
      .Field("IsDead", &AIShooter::IsDead)
      .Field("spline", &AIShooter::spline)
      .Field("speed", &AIShooter::speed)
      .Field("MoveTime", &AIShooter::MoveTime)
      .Field("distance", &AIShooter::distance)
      .Field("splineLength", &AIShooter::splineLength)
      .Field("GM", &AIShooter::GM)
      .Field("FGM", &AIShooter::FGM)
      .Field("t", &AIShooter::t)
      .Op("Active", &AIShooter::Active)
      .Op("Dead", &AIShooter::Dead)
      .Op("AttackEnable", &AIShooter::AttackEnable);
}

}  // namespace dovra
