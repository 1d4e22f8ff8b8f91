// The committed free-mode maps as the game loads them: both scenes open with their controller and
// wave manager, every wave has its objective, voice-over, release interval and units on paths,
// the waves rise in strength and bring soldiers, armoured cars and tanks, and the voice-over
// speaks the current objective texts.
#include <gtest/gtest.h>

#include <string>

#include "../level/level_test_scene.h"
#include "engine/assets/assets.h"
#include "engine/spline/spline.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/enemies/ai_shooter.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"

namespace dovra {
namespace {

// Loads each map in a fresh runtime and checks that its data fits together, since a gap in one
// wave would otherwise show only when play reaches it. Fatal checks guard the pointers that later
// lines follow; the others let the test go on and report more.
TEST(FreeModeContent, BothMapsOpenWithAtLeastEightRisingWavesOfEveryKindOfUnit) {
  for (const char* scene : {"FreeMode1", "FreeMode2"}) {
    Runtime rt(testing::GameRuntimeDef());
    ASSERT_TRUE(rt.LoadSceneFile(std::string("scenes/") + scene + ".json")) << scene;
    FreeModeManager* fm = FreeModeManager::Instance(rt);
    FreeModeEnemyManager* wm = FreeModeEnemyManager::Intance(rt);
    ASSERT_NE(fm, nullptr) << scene;
    ASSERT_NE(wm, nullptr) << scene;
    const size_t waves = wm->enemyWaves.size();
    EXPECT_GE(waves, 8u) << scene;
    // Objectives, voice clips and release intervals are separate lists that share the wave number
    // as index, so each needs one entry per wave. A shorter list would be read past its end in the
    // loop below.
    EXPECT_EQ(fm->message.size(), waves) << scene;
    EXPECT_EQ(fm->VocalClips.size(), waves) << scene;
    EXPECT_EQ(wm->EnemySpwanTime.size(), waves) << scene;
    int previous = 0;
    bool cars = false, tanks = false;
    for (size_t w = 0; w < waves; ++w) {
      const EnemyWave& wave = wm->enemyWaves[w];
      const std::string where = std::string(scene) + " wave " + std::to_string(w + 1);
      ASSERT_TRUE(wave.Wave && wave.DronePosition && wave.TargetPosition && wave.Target) << where;
      // Waves are stored switched off; the manager shows one when its turn comes.
      EXPECT_FALSE(wave.Wave->activeSelf()) << where;
      // Unit u walks path u, so the two lists must have the same length.
      ASSERT_EQ(wave.Enemies.size(), wave.Splines.size()) << where;
      EXPECT_GE(wave.EnemyCount, 1) << where;
      // EnemyCount is the number of kills that wins the wave. With more kills asked for than there
      // are units, the wave could not be won.
      EXPECT_LE(wave.EnemyCount, int(wave.Enemies.size())) << where;
      EXPECT_GT(wm->EnemySpwanTime[w], 0.0f) << where;
      ASSERT_TRUE(fm->VocalClips[w]) << where;
      EXPECT_GT(fm->VocalClips[w]->length, 1.0) << where;
      int strength = 0;
      for (size_t u = 0; u < wave.Enemies.size(); ++u) {
        ASSERT_TRUE(wave.Enemies[u] && wave.Splines[u]) << where << " unit " << u;
        EXPECT_GT(wave.Splines[u]->Length(), 20.0f) << where << " unit " << u;
        const AI_EnemyHandler* h = wave.Enemies[u]->GetComponent<AI_EnemyHandler>();
        ASSERT_NE(h, nullptr) << where;
        const std::string& name = wave.Enemies[u]->gameObject().name;
        // Searching from position 0 and comparing with 0 tests for a prefix, so numbered names
        // match as well. Cars are recognised by the name Hummer.
        const bool tank = name.rfind("Tank", 0) == 0, car = name.rfind("Hummer", 0) == 0;
        tanks = tanks || tank;
        cars = cars || car;
        // A tank weighs 3, a car 2 and everything else 1, so four soldiers and a car give 6. The
        // next wave may equal this sum but not fall below it.
        strength += tank ? 3 : car ? 2 : 1;
      }
      EXPECT_GE(strength, previous) << where;
      previous = strength;
    }
    EXPECT_TRUE(cars) << scene;
    EXPECT_TRUE(tanks) << scene;
  }
}

TEST(FreeModeContent, TheVoiceOverSpeaksTheCurrentObjectives) {
  AssetCache assets(DefaultContentDir());
  // The recordings come with a copy of the objectives they were spoken from. Comparing the parsed
  // JSON finds a changed text without being disturbed by spacing.
  const auto objectives = assets.Json("levels/freemode_objectives.json");
  // Otherwise run tools/make_media.sh freevo.
  EXPECT_EQ(*assets.Json("audio/vo/spoken_freemode.json"), *objectives);
}

}  // namespace
}  // namespace dovra
