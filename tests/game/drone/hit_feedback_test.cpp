// Combat feedback: where the mark toward a shooter sits, the hit marker and the "+1" of hits
// and kills, and all of it in a level played as dovra-sim plays it.
#include "game/drone/hit_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/pref_keys.h"
#include "game/weapons/damage_manager.h"
#include "tests/game/battle/auto_aim_player.h"
#include "tests/game/battle/battle_session.h"
#include "tests/game/enemies/enemy_test_support.h"

namespace dovra {
namespace {

// Nine view and direction pairs go through EdgePoint. The checks fix the side flag, the sign on
// each axis and the distance to the border, not the exact place along it.
TEST(HitFeedback, TheMarkTowardAShooterSitsOnTheEdgeOfThatSide) {
  // The point is measured from the screen's centre with y up, so this size puts the border at 640
  // to either side and 360 above and below.
  const Vec2 screen(1280.0f, 720.0f);
  const Quat ahead(1.0f, 0.0f, 0.0f, 0.0f);
  // A quarter turn about the vertical takes +z to +x, so world +x is straight ahead and world +z
  // falls on the left, as the last two cases expect.
  const Quat turnedRight = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));  // looks along +x
  struct Case {
    const char* what;
    Quat view;
    Vec3 toShooter;
    bool side;
    Vec2 sign;  // expected signs of the point (0: centred on that axis)
  };
  const Case cases[] = {
      {"ahead", ahead, {0, 0, 1}, false, {0, 1}},
      {"behind", ahead, {0, 0, -1}, false, {0, -1}},
      {"to the right", ahead, {1, 0, 0}, true, {1, 0}},
      {"to the left", ahead, {-1, 0, 0}, true, {-1, 0}},
      {"above", ahead, {0, 1, 0.2f}, false, {0, 1}},
      {"below, ahead", ahead, {0, -1, 1}, false, {0, -1}},
      {"behind on the right leans down", ahead, {1, 0, -1}, true, {1, -1}},
      {"the camera turned: world +x is ahead", turnedRight, {1, 0, 0}, false, {0, 1}},
      {"the camera turned: world +z is on its left", turnedRight, {0, 0, 1}, true, {-1, 0}},
  };
  for (const Case& c : cases) {
    // Starts as the wrong answer, so an EdgePoint that leaves the flag unwritten fails the case.
    bool side = !c.side;
    const Vec2 p = HitFeedback::EdgePoint(c.view, c.toShooter, screen, &side);
    EXPECT_EQ(side, c.side) << c.what;
    for (int axis = 0; axis < 2; ++axis) {
      // A zero sign asks for the centre of that axis to within a pixel. Otherwise the product must
      // be positive: with {1, -1}, x has to be above 0 and y below.
      if (c.sign[axis] == 0.0f)
        EXPECT_NEAR(p[axis], 0.0f, 1.0f) << c.what;
      else
        EXPECT_GT(p[axis] * c.sign[axis], 0.0f) << c.what;
    }
    // On the screen's border.
    EXPECT_NEAR(std::max(std::abs(p.x) / 640.0f, std::abs(p.y) / 360.0f), 1.0f, 1e-4) << c.what;
  }
}

// A feedback rig of its own and an enemy receiver to shoot at.
struct Rig {
  Runtime rt{testing::EnemyRuntimeDef()};
  HitFeedback* feedback = nullptr;
  Text* marker = nullptr;
  Text* kill = nullptr;
  DamageManager* enemy = nullptr;

  Rig() {
    GameObject* root = rt.CreateObject("HitFeedback");
    root->SetActive(false);
    marker = rt.CreateObject("HitMarker", &root->transform())->AddComponent<Text>();
    kill = rt.CreateObject("KillText", &root->transform())->AddComponent<Text>();
    kill->gameObject().AddComponent<RectTransform>();
    feedback = root->AddComponent<HitFeedback>();
    feedback->HitMarker = marker;
    feedback->KillText = kill;
    root->SetActive(true);
    MakeEnemy();
  }
  // Points enemy at a new receiver of 30 HP. The previous one is not removed here, but the rig
  // lets go of it, so a test can score several kills in a row.
  void MakeEnemy() {
    GameObject* e = rt.CreateObject("Enemy");
    enemy = e->AddComponent<DamageManager>();
    enemy->HP = enemy->MaxHP = 30;
  }
};

TEST(HitFeedback, ThePlayersHitsShowTheMarkerAndKillsAddUpInThePlusCount) {
  Rig r;
  GameObject* drone = r.rt.CreateObject("Drone");
  drone->tag = "Player";
  r.enemy->ApplyDamage(DamagePack{10, drone});
  EXPECT_FLOAT_EQ(r.marker->color.w, 1.0f);
  EXPECT_EQ(r.marker->color, r.feedback->MarkerColor);
  EXPECT_FLOAT_EQ(r.kill->color.w, 0.0f) << "a hit is no kill";
  testing::Step(r.rt, r.feedback->MarkerSeconds + 0.05);
  EXPECT_FLOAT_EQ(r.marker->color.w, 0.0f) << "the marker fades out";

  // No shooter is named, and the 20 HP left are fewer than 25, so this has to count as a kill all
  // the same.
  r.enemy->ApplyDamage(25);  // a blast finishes it
  EXPECT_EQ(r.marker->color, r.feedback->KillMarkerColor);
  EXPECT_EQ(r.kill->text, "+1");
  EXPECT_FLOAT_EQ(r.kill->color.w, 1.0f);
  r.enemy->ApplyDamage(25);  // the dead take no more hits
  EXPECT_EQ(r.feedback->kills(), 1);

  // Has to stay shorter than KillSeconds, or the +1 would fade and the next kill would start a new
  // count.
  testing::Step(r.rt, 0.2);
  r.MakeEnemy();
  r.enemy->ApplyDamage(DamagePack{40, drone});
  EXPECT_EQ(r.kill->text, "+2") << "a kill while the +1 shows adds to it";
  testing::Step(r.rt, r.feedback->KillSeconds + 0.05);
  EXPECT_FLOAT_EQ(r.kill->color.w, 0.0f);
  r.MakeEnemy();
  // A pack with a null shooter counts too. The +2 has faded, so the text is back at +1 instead of
  // going on to +3.
  r.enemy->ApplyDamage(DamagePack{40, nullptr});
  EXPECT_EQ(r.kill->text, "+1") << "after it faded the count starts again";
}

TEST(HitFeedback, HitsTickAtMostOncePerTickTimeAndNotWithTheSoundOff) {
  // Switch value 0 lets the ticks sound and 1 silences them; each value gets a fresh rig and so a
  // fresh history.
  for (const int soundSwitch : {0, 1}) {
    Rig r;
    r.rt.prefs().SetInt(prefs::kSoundSave, soundSwitch);
    auto* tick = r.feedback->gameObject().AddComponent<AudioSource>();
    tick->clip = std::make_shared<AudioClip>();
    r.feedback->HitSound = tick;
    const auto& history = r.rt.Get<AudioSystem>().history();
    // Enough HP for three hits of 10 without a kill: 970 remain, and the final 1000 finishes the
    // enemy.
    r.enemy->HP = r.enemy->MaxHP = 1000;
    r.enemy->ApplyDamage(10);
    r.enemy->ApplyDamage(10);  // the same moment: one tick
    testing::Step(r.rt, r.feedback->TickSeconds + 0.02);
    r.enemy->ApplyDamage(10);
    testing::Step(r.rt, r.feedback->TickSeconds + 0.02);
    r.enemy->ApplyDamage(1000);  // the kill has its own cues
    // Four hits give two ticks with the sound on: one for the first pair, one for the third hit
    // and none for the kill.
    EXPECT_EQ(history.size(), soundSwitch == 0 ? 2u : 0u) << "sound switch " << soundSwitch;
  }
}

// The player of the first run aims and fires; in the second, on a 4:3 window, the drone only
// takes the enemies' fire.
TEST(HitFeedback, InALevelHitsKillsAndEnemyFireOnTheDroneShowAndTheMarksHoldOnAnyWindowShape) {
  for (const bool playing : {true, false}) {
    const Vec2 size = playing ? Vec2(1280, 720) : Vec2(800, 600);
    SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
    // Both runs use the same session arguments, so they differ in the window size and in whether
    // the player acts.
    battle::BattleSession s(0, 3, 7);
    ASSERT_TRUE(s.loaded());
    Runtime& rt = s.rt();
    rt.Get<Screen>().SetSize(int(size.x), int(size.y));
    for (int i = 0; i < 60 * 20 && !rt.Find("Canvas/ObjectivePanel/TopToContinue")->activeInHierarchy(); ++i) s.Frame();
    s.Step({{"click", "Canvas/ObjectivePanel/TopToContinue"}});
    const Text* marker = rt.Find("Canvas/HitFeedback/HitMarker")->GetComponent<Text>();
    const Text* kill = rt.Find("Canvas/HitFeedback/KillText")->GetComponent<Text>();
    std::vector<Image*> arcs;  // every layer of every arc
    for (int i = 0; i < 4; ++i)
      rt.Find("Canvas/HitFeedback/DamageArc" + std::to_string(i))->GetComponentsInChildren<Image>(arcs, true);
    // The vector gathers across the four calls: four arcs with three image layers each.
    ASSERT_EQ(arcs.size(), 12u);
    battle::AutoAimPlayer player(s);
    bool marked = false, plusOne = false, arcLit = false;
    int misplaced = 0;  // frames with a lit mark off the screen or away from its edges
    Levels_Manager* lm = Levels_Manager::Instance(rt);
    for (int frame = 0; frame < 60 * 120 && !lm->IsCompleted; ++frame) {
      if (playing) player.Act();
      s.Frame();
      // The marker and the count fade again, so their appearance is latched over the frames
      // instead of read at the end.
      marked |= marker->color.w > 0.0f;
      plusOne |= kill->color.w > 0.0f && kill->text.starts_with("+");
      for (const Image* a : arcs) {
        if (a->color.w <= 0.0f) continue;
        arcLit = true;
        const Rect box = rt.Get<UiSystem>().ScreenRect(a->gameObject());
        const bool inside = box.min.x >= 0 && box.min.y >= 0 && box.max.x <= size.x && box.max.y <= size.y;
        // The smallest distance from the box to a window edge. At 800x600 a box from (12, 280) to
        // (40, 320) has gaps of 12, 280, 760 and 280, so gap is 12 and it passes; above 20 it
        // counts as misplaced.
        const float gap = std::min({box.min.x, box.min.y, size.x - box.max.x, size.y - box.max.y});
        if (!inside || gap > 20.0f) ++misplaced;
      }
    }
    EXPECT_EQ(marked, playing) << "the hit marker shows when, and only when, the player hits";
    EXPECT_EQ(plusOne, playing) << "the +1 shows when, and only when, the player kills";
    EXPECT_TRUE(arcLit) << "no mark toward a shooter";
    EXPECT_EQ(misplaced, 0);
  }
}

}  // namespace
}  // namespace dovra
