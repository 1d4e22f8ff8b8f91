/*
 * Describes a level record to the record codec, field by field.
 */
#include "game/level/level_object.h"

#include "engine/spline/spline.h"
#include "game/enemies/ai_shooter.h"

namespace dovra {

void LevelObject::Reflect(RecordBuilder<LevelObject>& b) {
  // Units and paths are separate lists paired by index, so inserting or removing a unit means
  // doing the same at that position in its spline list.
  b.Field("EnemyCounter", &LevelObject::EnemyCounter)
      .Field("Target", &LevelObject::Target)
      .Field("ActiveEnemy", &LevelObject::ActiveEnemy)
      .Field("IsHealthShare", &LevelObject::IsHealthShare)
      .Field("Tank", &LevelObject::Tank)
      .Field("splineTank", &LevelObject::splineTank)
      .Field("Hummer", &LevelObject::Hummer)
      .Field("splineHummer", &LevelObject::splineHummer)
      .Field("Soldier", &LevelObject::Soldier)
      .Field("splineSoldier", &LevelObject::splineSoldier);
}

}  // namespace dovra
