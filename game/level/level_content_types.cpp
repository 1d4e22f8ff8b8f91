#include "engine/reflect/type_registry.h"
#include "game/level/level_topics.h"

namespace dovra {

// Levels_Manager, LevelObject, DelayLevel, GameTimer, GameCutScene, Game_Tutorial, Tutorial
void RegisterLevelContentTypes(TypeRegistry& reg) { (void)reg; }

}  // namespace dovra
