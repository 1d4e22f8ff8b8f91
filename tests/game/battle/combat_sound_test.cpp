// The sounds of a fight, as the desktop mixer receives them from a level played as dovra-sim
// plays it: the drone's gun, the enemies' rifles and cannons, the blasts, the engines and the
// rotors, and the combat music; a wreck's engine falls silent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "auto_aim_player.h"
#include "battle_session.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/enemies/ai_enemy_handler.h"

namespace dovra::battle {
namespace {

TEST(CombatSound, ALevelWithTanksSoundsEveryWeaponEngineAndBlast) {
  BattleSession s(1, 13, 7);  // tanks among the soldiers
  ASSERT_TRUE(s.loaded());
  Runtime& rt = s.rt();
  for (int i = 0; i < 60 * 20 && !rt.Find("Canvas/ObjectivePanel/TopToContinue")->activeInHierarchy(); ++i) s.Frame();
  s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
  AutoAimPlayer player(s);
  Levels_Manager* lm = Levels_Manager::Instance(rt);
  ASSERT_NE(lm, nullptr);
  AudioSystem& audio = rt.Get<AudioSystem>();
  std::set<std::string> started, looping;
  int wreckEngines = 0;
  for (int frame = 0; frame < 60 * 150 && !lm->IsCompleted; ++frame) {
    player.Act();
    s.Frame();
    for (const AudioCommand& c : audio.TakeCommands())
      if (c.clip && (c.kind == AudioCommand::Play || c.kind == AudioCommand::OneShot)) started.insert(c.clip->path);
    for (const AudioVoice& v : audio.Voices()) {
      if (!v.loop || !v.clip) continue;
      looping.insert(v.clip->path);
      const Transform* parent = v.source->transform().parent();
      const AI_EnemyHandler* owner = parent ? parent->gameObject().GetComponent<AI_EnemyHandler>() : nullptr;
      if (owner && owner->IsKilled) ++wreckEngines;
    }
  }
  ASSERT_TRUE(lm->IsCompleted);
  for (const char* clip : {"gun", "enemy_shot", "tank_cannon"})
    EXPECT_TRUE(started.contains(std::string("audio/sfx/") + clip + ".wav")) << clip << " never played";
  EXPECT_TRUE(started.contains("audio/sfx/explosion_near.wav") || started.contains("audio/sfx/explosion_far.wav"))
      << "no blast was heard";
  for (const char* clip : {"engine_tank", "drone_flight", "combat_music"})
    EXPECT_TRUE(looping.contains(std::string("audio/sfx/") + clip + ".wav")) << clip << " never looped";
  EXPECT_EQ(wreckEngines, 0) << "frames with a wreck's engine still running";
}

}  // namespace
}  // namespace dovra::battle
