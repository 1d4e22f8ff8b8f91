/*
 * Runs the player's health through a small live scene and checks what hits, refills and deaths do
 * to the value, its displays and the level. Each test builds a HealthScene, which wires a game
 * manager, a levels manager and one or two drones and runs past their set-up. The tests then deal
 * damage or trigger a refill, step frames with RunFor where time matters, and read the scene's
 * pointers and event records. The health value changes at once, while a hit's bars and number
 * follow over some frames, so the order of hits and steps matters.
 */
#include "game/drone/player_health.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"

namespace dovra {
namespace {

// Rounds the frame count instead of truncating it, since a quotient such as 1.1 / 0.02 need not
// come out as exactly 55 and truncation could lose a frame.
void RunFor(Runtime& rt, double seconds, double dt = 0.02) {
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) rt.Frame(dt);
}

// Creates the object switched off, so that components can be added and wired before
// SetActive(true) brings them to life.
GameObject* Inactive(Runtime& rt, const std::string& name, Transform* parent = nullptr) {
  GameObject* o = rt.CreateObject(name, parent);
  o->SetActive(false);
  return o;
}

// A level-mode scene: the controller with its health display and end panels, the content
// manager with one level (shared health or not) and one or two drones. The drones' health is
// set up 1 s after start, as in the game.
class HealthScene {
 public:
  // The order matters: the game manager goes live first, then the levels manager with its level,
  // and the drones last, because their set-up takes values from the controller.
  explicit HealthScene(bool shared = false, int drones = 1) : rt(Def()) {
    GameObject* gmObj = Inactive(rt, "GameManager");
    gm = gmObj->AddComponent<GameManager>();
    hudBar = rt.CreateObject("HealthBar")->AddComponent<Image>();
    hudText = rt.CreateObject("HealthText")->AddComponent<Text>();
    watchAd = rt.CreateObject("WatchAdText")->AddComponent<Text>();
    icon = rt.CreateObject("HealthIcon")->AddComponent<RectTransform>();
    refillButton = Inactive(rt, "HealthRefillAdButton");
    blood = Inactive(rt, "BloodEffect");
    failed = Inactive(rt, "FailedPanel");
    gm->HealthBar = hudBar;
    gm->HealthText = hudText;
    gm->WatchAdTextCountDown = watchAd;
    gm->HealthImage = icon;
    gm->HealthRefillAdButton = refillButton;
    gm->BloodEffect = blood;
    gm->FailedPanel = failed;
    gm->OnEndGameEvent.Subscribe([this](Component*, const EventArgs&) { ++endEvents; });
    gmObj->SetActive(true);

    GameObject* lmObj = Inactive(rt, "Levels_Manager");
    lm = lmObj->AddComponent<Levels_Manager>();
    GameObject* root = Inactive(rt, "Level01", &lmObj->transform());
    LevelObject level;
    level.EnemyCounter = 5;
    // Picks the mode: a single drone takes the controller's 250, while drones with shared health
    // keep their own 100 and the level waits for both to fall.
    level.IsHealthShare = shared;
    lm->Levels.push_back(root);
    lm->levelObject.push_back(level);
    lmObj->SetActive(true);

    // A template with nothing but a name, which is what Blasts() counts by.
    auto blast = std::make_shared<Json>(Json{{"name", "Blast"}});
    for (int i = 0; i < drones; ++i) {
      GameObject* d = Inactive(rt, "Drone" + std::to_string(i + 1));
      d->tag = "Player";
      d->transform().SetLocalPosition(Vec3(float(i) * 5.0f, 30.0f, 0.0f));
      auto* h = d->AddComponent<PlayerHealth>();
      h->healthBar = rt.CreateObject("OwnBar" + std::to_string(i + 1))->AddComponent<Image>();
      h->BlastEfect = TemplateRef{"blast.json", blast};
      h->DestoryTime = 1.0f;
      d->SetActive(true);
      health.push_back(h);
    }
    PlayerHealth::statics(rt).PlayerDieEvent.Subscribe(
        [this](Component* sender, const EventArgs&) { died.push_back(static_cast<PlayerHealth*>(sender)); });
    RunFor(rt, 1.1);  // through the level activation and the set-up
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  // Counts live root objects named Blast, so an explosion parented to another object would not be
  // seen.
  int Blasts() const {
    int n = 0;
    for (GameObject* o : rt.Roots()) n += o->name == "Blast" && !o->destroyed();
    return n;
  }

  Runtime rt;
  GameManager* gm = nullptr;
  Levels_Manager* lm = nullptr;
  Image* hudBar = nullptr;
  Text* hudText = nullptr;
  Text* watchAd = nullptr;
  RectTransform* icon = nullptr;
  GameObject* refillButton = nullptr;
  GameObject* blood = nullptr;
  GameObject* failed = nullptr;
  std::vector<PlayerHealth*> health;
  std::vector<PlayerHealth*> died;
  int endEvents = 0;
};

TEST(PlayerHealth, SetsUpOneSecondAfterStartFromTheController) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  EXPECT_EQ(h.maxHealth, 250);  // the controller's PlayerHealthValue
  EXPECT_EQ(h.health, 250);
  EXPECT_EQ(h.CurrentHealth(), 250);
  EXPECT_EQ(h.LowHealthThreshold, 125);
  EXPECT_EQ(h.healthText.get(), s.hudText);
  EXPECT_EQ(h.HealthImage.get(), s.icon);
  EXPECT_EQ(s.hudText->text, "100%");
  EXPECT_FLOAT_EQ(s.hudBar->fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(h.healthBar->fillAmount, 1.0f);
}

// Each case gets a new scene and so starts from 250. A damage of 10.5 rounds to 10 and leaves 240,
// while 11.5 rounds to 12 and leaves 238; NaN changes nothing.
TEST(PlayerHealth, DamageRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float damage;
    int health;
  };
  // Heals beyond any int (a negative damage of -3.4e38) fill the bar instead of wrapping.
  const Case cases[] = {{10.5f, 240}, {11.5f, 238}, {2.5f, 248}, {3.5f, 246}, {0.4f, 250}, {0.6f, 249},
                        {-3.4e38f, 250}, {-INFINITY, 250}, {NAN, 250}};
  for (const Case& c : cases) {
    HealthScene s;
    s.health[0]->DamageApply(c.damage);
    EXPECT_EQ(s.health[0]->health, c.health) << c.damage;
  }
}

TEST(PlayerHealth, AHitAnimatesTheBarsAndTheNumberAndPulsesTheIcon) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  h.DamageApply(50.0f);  // 200 / 250 = 80%
  // The bar has not moved yet, since it is animated over the coming frames; the ad text jumps to
  // the new value at once.
  EXPECT_FLOAT_EQ(h.healthBar->fillAmount, 1.0f);
  EXPECT_EQ(s.watchAd->text, "80%");
  // Three frames, early enough that the number is still between 100% and 80%.
  RunFor(s.rt, 0.06);
  EXPECT_GT(s.icon->transform().localScale().x, 1.0f);
  const std::string midway = s.hudText->text;
  EXPECT_NE(midway, "100%");
  EXPECT_NE(midway, "80%");
  EXPECT_EQ(midway.back(), '%');
  RunFor(s.rt, 0.5);
  EXPECT_EQ(s.hudText->text, "80%");
  EXPECT_NEAR(h.healthBar->fillAmount, 0.8f, 1e-4);
  EXPECT_NEAR(s.hudBar->fillAmount, 0.8f, 1e-4);
  EXPECT_NEAR(s.icon->transform().localScale().x, PlayerHealth::kPulseScale, 1e-4);
}

TEST(PlayerHealth, TheRefillIsOfferedBelowTheThresholdOnEveryHit) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  h.DamageApply(125.0f);  // 125: not below 125
  EXPECT_FALSE(s.refillButton->activeSelf());
  h.DamageApply(1.0f);  // 124
  EXPECT_TRUE(s.refillButton->activeSelf());
  EXPECT_TRUE(s.blood->activeSelf());
  s.refillButton->SetActive(false);
  h.DamageApply(1.0f);  // 123: offered again
  EXPECT_TRUE(s.refillButton->activeSelf());
  EXPECT_EQ(s.endEvents, 0);
}

TEST(PlayerHealth, ADeathEndsTheLevelOnceAndRemovesTheDrone) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  GameObject* drone = &h.gameObject();
  h.DamageApply(1000.0f);
  EXPECT_EQ(h.health, 0);
  EXPECT_TRUE(s.lm->IsCompleted);
  EXPECT_EQ(s.endEvents, 1);
  EXPECT_EQ(s.Blasts(), 1);
  ASSERT_EQ(s.died.size(), 1u);
  EXPECT_EQ(s.died[0], &h);

  // Hits at 0 run the death steps again (a new explosion) but end nothing twice.
  h.DamageApply(10.0f);
  EXPECT_EQ(h.health, 0);
  EXPECT_EQ(s.Blasts(), 2);
  EXPECT_EQ(s.endEvents, 1);
  EXPECT_EQ(s.died.size(), 1u);

  // A Ref turns false once its object is destroyed, so the removal can be tested without touching
  // h, which dangles from then on.
  Ref<GameObject> ref = drone;
  // Brackets the DestoryTime of 1 s: the drone is still there at 0.9 s and gone at 1.1 s.
  RunFor(s.rt, 0.9);
  EXPECT_TRUE(ref);
  RunFor(s.rt, 0.2);
  EXPECT_FALSE(ref);  // destroyed DestoryTime after the death
  RunFor(s.rt, 2.0);
  EXPECT_TRUE(s.failed->activeSelf());
  EXPECT_EQ(s.endEvents, 1);
}

TEST(PlayerHealth, WithoutAnExplosionTheDeadDroneStays) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  // The removal is tied to the explosion, so without a template the drone outlives its DestoryTime
  // and h can still be read after two seconds.
  h.BlastEfect = {};
  h.DamageApply(300.0f);
  RunFor(s.rt, 2.0);
  EXPECT_TRUE(s.lm->IsCompleted);
  EXPECT_EQ(s.Blasts(), 0);
  EXPECT_FALSE(h.gameObject().destroyed());
}

TEST(PlayerHealth, TheRefillNotificationRestoresFullHealthAtOnce) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  h.DamageApply(200.0f);
  // Five frames: the drop from 100% to 20% is still under way when the refill arrives, so the
  // refill has to stop it or the display would sink again.
  RunFor(s.rt, 0.1);  // mid-animation
  s.gm->OnRefillHealthEvent.Raise(s.gm);
  EXPECT_EQ(h.health, 250);
  EXPECT_EQ(s.hudText->text, "100%");
  RunFor(s.rt, 0.6);  // the hit's animations do not carry the display back down
  EXPECT_EQ(s.hudText->text, "100%");
  EXPECT_FLOAT_EQ(h.healthBar->fillAmount, 1.0f);
  EXPECT_FLOAT_EQ(s.hudBar->fillAmount, 1.0f);
}

TEST(PlayerHealth, ARefillDoesNotBringADeadDroneBack) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  h.BlastEfect = {};  // the dead drone stays in the scene, still subscribed
  h.DamageApply(300.0f);
  s.gm->OnRefillHealthEvent.Raise(s.gm);
  EXPECT_EQ(h.health, 0);
  RunFor(s.rt, 0.6);
  EXPECT_EQ(s.hudText->text, "0%");
}

TEST(PlayerHealth, SharedDronesRegisterAndKeepTheirOwnMaximum) {
  HealthScene s(/*shared=*/true, /*drones=*/2);
  const auto& st = PlayerHealth::statics(s.rt);
  EXPECT_EQ(st.Player1.get(), s.health[0]);
  EXPECT_EQ(st.Player2.get(), s.health[1]);
  ASSERT_EQ(s.gm->players.size(), 2u);
  EXPECT_EQ(s.gm->players[0].get(), s.health[0]);
  EXPECT_EQ(s.gm->players[1].get(), s.health[1]);
  EXPECT_EQ(s.gm->SharedCurrentHealth, s.gm->SharedMaxHealth);
  for (PlayerHealth* h : s.health) {
    EXPECT_EQ(h->maxHealth, 100);  // the scene value; PlayerHealthValue is for single drones
    EXPECT_EQ(h->health, 100);
    EXPECT_EQ(h->LowHealthThreshold, 50);
  }
}

TEST(PlayerHealth, TheSharedRefillIsCappedAtEachDronesMaximum) {
  HealthScene s(/*shared=*/true, /*drones=*/2);  // SharedMaxHealth 250, drones of 100
  s.health[0]->DamageApply(70.0f);
  for (PlayerHealth* h : s.health) {
    // 250 / 2 = 125 is more than a drone can hold, so UpdateHealthUI has to cut the stored health
    // to 100 as well as refresh the bars.
    h->health = s.gm->SharedMaxHealth / 2;  // the shared refill: half the pool each
    h->UpdateHealthUI();
  }
  EXPECT_EQ(s.health[0]->health, 100);
  EXPECT_EQ(s.health[1]->health, 100);
  EXPECT_EQ(s.hudText->text, "100%");
  EXPECT_FLOAT_EQ(s.health[0]->healthBar->fillAmount, 1.0f);
}

TEST(PlayerHealth, SharedHealthEndsTheLevelOnlyWhenBothDronesAreDown) {
  HealthScene s(/*shared=*/true, /*drones=*/2);  // drones of 100 each

  s.health[0]->DamageApply(150.0f);
  EXPECT_EQ(s.health[0]->health, 0);
  // A downed drone with shared health is switched off rather than destroyed, which is what lets an
  // earned refill bring it back.
  EXPECT_FALSE(s.health[0]->gameObject().activeSelf());
  // The shared display takes the sum over both drones: (0 + 100) / 200 = 50%.
  EXPECT_EQ(s.hudText->text, "50%");
  EXPECT_EQ(s.watchAd->text, "50%");
  EXPECT_TRUE(s.refillButton->activeSelf());  // 0.5 or less offers the refill
  EXPECT_FALSE(s.lm->IsCompleted);
  EXPECT_EQ(s.Blasts(), 1);
  EXPECT_EQ(s.died.size(), 1u);
  RunFor(s.rt, 0.6);
  EXPECT_NEAR(s.hudBar->fillAmount, 0.5f, 1e-4);

  // 100 - 60 leaves 40, and (0 + 40) / 200 is 20%. The last 40 then take the sum to zero and end
  // the level.
  s.health[1]->DamageApply(60.0f);
  EXPECT_EQ(s.hudText->text, "20%");
  EXPECT_FALSE(s.lm->IsCompleted);
  s.health[1]->DamageApply(40.0f);
  EXPECT_TRUE(s.lm->IsCompleted);
  EXPECT_EQ(s.endEvents, 1);
  EXPECT_EQ(s.Blasts(), 2);
  EXPECT_EQ(s.died.size(), 2u);
  EXPECT_EQ(s.hudText->text, "0%");
}

TEST(PlayerHealth, TheEarnedSharedRefillBringsAShotDownDroneBackWhole) {
  HealthScene s(/*shared=*/true, /*drones=*/2);  // drones of 100 each
  s.health[0]->DamageApply(150.0f);               // the first drone is shot down: the offer shows
  s.health[1]->DamageApply(30.0f);
  ASSERT_TRUE(s.refillButton->activeSelf());
  ASSERT_FALSE(s.health[0]->gameObject().activeSelf());
  // The reward acts at once, with no frame in between: 250 / 2 = 125 for each drone, cut to 100,
  // so the sum reads 200 / 200.
  s.gm->GiveRewardHealthRefilled();
  for (PlayerHealth* h : s.health) {
    EXPECT_TRUE(h->gameObject().activeSelf());
    EXPECT_EQ(h->health, 100);  // half the pool, capped at the drone's own maximum
  }
  EXPECT_EQ(s.hudText->text, "100%");
  // Both are in play again, and both have to fall for the level to end.
  s.health[1]->DamageApply(100.0f);
  // The second drone is at 0 but the revived one has 100, so the level goes on. The drones fall in
  // the other order than before, which shows that either one can be the last.
  EXPECT_FALSE(s.lm->IsCompleted);
  s.health[0]->DamageApply(100.0f);
  EXPECT_TRUE(s.lm->IsCompleted);
  EXPECT_EQ(s.endEvents, 1);
}

TEST(PlayerHealth, ARefillEarnedAfterTheLevelEndedBringsNoDroneBack) {
  HealthScene s(/*shared=*/true, /*drones=*/2);
  s.health[0]->DamageApply(150.0f);
  s.health[1]->DamageApply(150.0f);
  // Both hits exceed 100, so the level is over before the reward comes; from then on the reward
  // must leave health and active state alone.
  ASSERT_TRUE(s.lm->IsCompleted);
  s.gm->GiveRewardHealthRefilled();
  for (PlayerHealth* h : s.health) {
    EXPECT_FALSE(h->gameObject().activeSelf());
    EXPECT_EQ(h->health, 0);
  }
}

TEST(PlayerHealth, SharedCombinedBarAboveHalfOffersNothing) {
  HealthScene s(/*shared=*/true, /*drones=*/2);
  s.health[0]->DamageApply(50.0f);  // (50 + 100) / 200
  EXPECT_FALSE(s.refillButton->activeSelf());
  EXPECT_EQ(s.hudText->text, "75%");
}

TEST(PlayerHealth, CheckPlayersDeadWaitsForEveryRegisteredDrone) {
  HealthScene s(/*shared=*/true, /*drones=*/2);
  // Sets the health directly, past DamageApply, so a completion seen here comes from
  // CheckPlayersDead.
  s.health[0]->health = 0;
  s.gm->CheckPlayersDead();
  EXPECT_FALSE(s.lm->IsCompleted);
  s.health[1]->health = 0;
  s.gm->CheckPlayersDead();
  EXPECT_TRUE(s.lm->IsCompleted);
}

TEST(PlayerHealth, TheCanvasFacesTheWayTheCameraLooks) {
  HealthScene s;
  PlayerHealth& h = *s.health[0];
  GameObject* canvas = s.rt.CreateObject("HealthCanvas", &h.gameObject().transform());
  GameObject* camObj = s.rt.CreateObject("Cam");
  // The canvas is a child of the drone and would keep the drone's heading if nothing turned it; a
  // camera pitched and yawed away from that heading makes the difference visible.
  camObj->transform().SetEulerAngles(Vec3(30.0f, 120.0f, 0.0f));
  h.Canvas = canvas;
  h.MainCamera = camObj->AddComponent<Camera>();
  // One frame is enough for the canvas to follow. The check compares forward directions, so the
  // canvas looks along the camera's view and not back towards the camera.
  s.rt.Frame(0.02);
  EXPECT_LT(AngleBetween(canvas->transform().forward(), camObj->transform().forward()), 1e-2f);
}

}  // namespace
}  // namespace dovra
