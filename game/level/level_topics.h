#pragma once
// Registration of the level subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterLevelSpineTypes(TypeRegistry& reg);  // GameManager
void RegisterLevelContentTypes(TypeRegistry& reg);  // Levels_Manager, LevelObject, DelayLevel, GameTimer, GameCutScene, Game_Tutorial, Tutorial
void RegisterLevelBannerTypes(TypeRegistry& reg);  // TransientBanner
}  // namespace dovra
