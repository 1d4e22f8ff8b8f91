#pragma once
// One wave of a free-mode map: its root object, the drone's start pose and first aim point,
// what its shooters aim at, the kills that complete it, and its units in release order with the
// authored path of each, matched by index.
#include <cstdint>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"

namespace dovra {

class AIShooter;
class GameObject;
class Spline;

struct EnemyWave {
  Ref<GameObject> Wave;            // the wave's root object
  Ref<GameObject> TargetPosition;  // the drone turns to face it when the wave's play starts
  Ref<GameObject> DronePosition;   // the drone's start position and rotation
  Ref<GameObject> Target;          // what the wave's shooters aim at
  int32_t EnemyCount = 0;          // kills that complete the wave
  std::vector<Ref<AIShooter>> Enemies;
  std::vector<Ref<Spline>> Splines;

  static void Reflect(RecordBuilder<EnemyWave>& b);
};

}  // namespace dovra
