#include "engine/reflect/type_registry.h"
#include "game/enemies/enemies_topics.h"

namespace dovra {

// AI_EnemyHandler, Character, Vehicle, Part_Explosion, AIShooter
void RegisterEnemyActorTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
