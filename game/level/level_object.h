#pragma once
// The content of one level of a level mode: its kill target, the node its enemies aim at, and
// its three enemy groups (tanks, armoured cars, soldiers), each with the authored paths the
// units walk, matched by index.
#include <cstdint>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class AIShooter;
class Spline;

struct LevelObject {
  int32_t EnemyCounter = 0;       // kills that win the level
  Ref<GameObject> Target;         // what the level's shooters aim at; may be empty
  bool ActiveEnemy = false;       // enemies are pre-placed: no paths are assigned at play start
  bool IsHealthShare = false;     // flown with two drones sharing one health pool
  std::vector<Ref<AIShooter>> Tank;
  std::vector<Ref<Spline>> splineTank;
  std::vector<Ref<AIShooter>> Hummer;
  std::vector<Ref<Spline>> splineHummer;
  std::vector<Ref<AIShooter>> Soldier;
  std::vector<Ref<Spline>> splineSoldier;

  static void Reflect(RecordBuilder<LevelObject>& b);
};

}  // namespace dovra
