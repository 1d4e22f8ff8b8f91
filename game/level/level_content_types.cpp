/*
 * Ties members of the level components to the names under which the type registry knows them. Each
 * Add chain describes one component: Field for data, Op for methods callable by name, and for the
 * manager also its static reference and a way to find the running instance. The strings are
 * independent of the C++ identifiers, so renaming a member leaves its registered name unchanged
 * until the string is edited too.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/delay_level.h"
#include "game/level/game_cut_scene.h"
#include "game/level/game_manager.h"
#include "game/level/game_timer.h"
#include "game/level/game_tutorial.h"
#include "game/level/level_object.h"
#include "game/level/level_topics.h"
#include "game/level/levels_manager.h"
#include "game/level/tutorial.h"

namespace dovra {

// Levels_Manager, LevelObject, DelayLevel, GameTimer, GameCutScene, Game_Tutorial, Tutorial
// (LevelObject and Tutorial are records: they reflect through their Reflect members).
void RegisterLevelContentTypes(TypeRegistry& reg) {
  // Awake overwrites curLevel and ActivateLevel overwrites IsActiveEnemies, so values set before
  // them are lost. Neither resets EnemyCount, IsRotationAlreadySet or IsCompleted, which keep what
  // they hold. The Instance lambda spells out its return type because the typed manager pointer
  // has to be handed over as a Component pointer.
  reg.Add<Levels_Manager>("Levels_Manager")
      .Field("tutorial", &Levels_Manager::tutorial)
      .Field("PartExplosionTemplate", &Levels_Manager::PartExplosionTemplate)
      .Field("DronePlayer", &Levels_Manager::DronePlayer)
      .Field("DronePosition", &Levels_Manager::DronePosition)
      .Field("TargetPosition", &Levels_Manager::TargetPosition)
      .Field("Levels", &Levels_Manager::Levels)
      .Field("levelObject", &Levels_Manager::levelObject)
      .Field("KilledEnemyText", &Levels_Manager::KilledEnemyText)
      .Field("curLevel", &Levels_Manager::curLevel)
      .Field("EnemyCount", &Levels_Manager::EnemyCount)
      .Field("IsActiveEnemies", &Levels_Manager::IsActiveEnemies)
      .Field("IsRotationAlreadySet", &Levels_Manager::IsRotationAlreadySet)
      .Field("IsCompleted", &Levels_Manager::IsCompleted)
      .Op("StartLevel", &Levels_Manager::StartLevel)
      .Op("EnemyKilled", &Levels_Manager::EnemyKilled)
      .Op("LevelEnd", &Levels_Manager::LevelEnd)
      .Op("ActiveEnemy", &Levels_Manager::ActiveEnemy)
      .Op("LevelActive", &Levels_Manager::LevelActive)
      .Static("Instance", &Levels_Manager::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return Levels_Manager::Instance(rt); });

  reg.Add<DelayLevel>("DelayLevel").Field("PlayAnything", &DelayLevel::PlayAnything);

  // StartMoving is cast to its form without arguments: the address of an overloaded method has no
  // single type, so template deduction could not tell which one is meant.
  reg.Add<GameTimer>("GameTimer")
      .Field("seconds", &GameTimer::seconds)
      .Field("timerText", &GameTimer::timerText)
      .Field("GM", &GameTimer::GM)
      .Field("FGM", &GameTimer::FGM)
      .Op("StartMoving", static_cast<void (GameTimer::*)()>(&GameTimer::StartMoving));

  reg.Add<GameCutScene>("GameCutScene")
      .Field("FadeScreen", &GameCutScene::FadeScreen)
      .Field("UI_Intractable", &GameCutScene::UI_Intractable)
      .Field("DroneCamera", &GameCutScene::DroneCamera)
      .Field("Objective", &GameCutScene::Objective)
      .Field("Drone", &GameCutScene::Drone);

  reg.Add<Game_Tutorial>("Game_Tutorial")
      .Field("SkipButton", &Game_Tutorial::SkipButton)
      .Field("VideoRawImage", &Game_Tutorial::VideoRawImage)
      .Field("videoPlayer", &Game_Tutorial::videoPlayer)
      .Field("Videoclips", &Game_Tutorial::Videoclips)
      .Field("tutorial", &Game_Tutorial::tutorial)
      .Op("PlayVideo", &Game_Tutorial::PlayVideo)
      .Op("ShowTutorial", &Game_Tutorial::ShowTutorial)
      .Op("VideoSkipButton", &Game_Tutorial::VideoSkipButton)
      .Op("CloseHints", &Game_Tutorial::CloseHints);
}

}  // namespace dovra
