/*
 * Binds each wave member to a name for the reflection codec; the names are separate string
 * literals, so renaming a member does not change its name there.
 */
#include "game/freemode/enemy_wave.h"

#include "engine/spline/spline.h"
#include "game/enemies/ai_shooter.h"

namespace dovra {

void EnemyWave::Reflect(RecordBuilder<EnemyWave>& b) {
  b.Field("Wave", &EnemyWave::Wave)
      .Field("TargetPosition", &EnemyWave::TargetPosition)
      .Field("DronePosition", &EnemyWave::DronePosition)
      .Field("Target", &EnemyWave::Target)
      .Field("EnemyCount", &EnemyWave::EnemyCount)
      .Field("Enemies", &EnemyWave::Enemies)
      .Field("Splines", &EnemyWave::Splines);
}

}  // namespace dovra
