/*
 * Compares the bot's model of a falling bomb with the game's own bomb, then checks the aiming
 * built on that model. The first test plays a real session, drops a bomb from the weapon bay,
 * follows it frame by frame and asks BombImpact about the same fall. The second needs no session:
 * BombLead picks a direction and a fall time, and BombImpact confirms where that direction lands.
 */
#include "bot/bomb_aim.h"

#include <gtest/gtest.h>

#include "bot/bot_player.h"
#include "bot/play_session.h"
#include "game/drone/controller_ui_handler.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra::bot {
namespace {

// A bomb released in the game comes down where the bot's model of its flight says.
TEST(BombImpact, MatchesWhereTheGamesBombComesDown) {
  SessionDef sd;
  sd.prefs = {{"CompletedTutorial", 1}, {"DroneShow", 1}};
  PlaySession s(sd);
  ASSERT_TRUE(s.loaded()) << s.error();
  BotPlayer bot(s, *FindProfile("average"), 1);
  for (int i = 0; i < 60 * 30 && !bot.StartPlay(); ++i) s.Frame();
  for (int i = 0; i < 120; ++i) s.Frame();
  Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s.rt());
  ASSERT_TRUE(ui && ui->weapon);
  WeaponLauncher* bay = ui->weapon->WeaponLists[1].get();
  ASSERT_TRUE(bay && bay->Weapontype == WeaponType::Bomb);
  // Read before the shot, since later frames may move the bay.
  const Vec3 from = bay->transform().position(), aim = bay->transform().forward();
  bay->Shoot();
  Vec3 last(0.0f);
  bool flew = false;
  for (int i = 0; i < 60 * 6; ++i) {
    s.Frame();
    // Looked up afresh in each frame, because the bomb's object may be gone or inactive once it
    // lands. The first frame without it after a flight ends the loop, and last keeps the final
    // position seen.
    GameObject* bomb = nullptr;
    for (GameObject* r : s.rt().Roots())
      if (r->name == "Bomb" && r->activeInHierarchy()) bomb = r;
    if (bomb) last = bomb->transform().position(), flew = true;
    else if (flew) break;
  }
  ASSERT_TRUE(flew);
  // The model is asked about the height where the bomb was last seen, so both points are compared
  // at one height.
  const auto fall = BombImpact(from, aim, last.y);
  ASSERT_TRUE(fall.has_value());
  EXPECT_GT(glm::length(Vec2(last.x - from.x, last.z - from.z)), 10.0f) << "the bomb carries away from the drone";
  EXPECT_LT(glm::length(Vec2(fall->point.x - last.x, fall->point.z - last.z)), 1.0f);
}

TEST(BombLead, AimsWhereAWalkerWillBeAndLeavesTargetsOutOfReach) {
  const Vec3 from(0, 25, 0), walker(0, 0, 22), pace(3, 0, 0);
  const auto still = BombLead(from, walker, Vec3(0.0f), -20.0f);
  const auto lead = BombLead(from, walker, pace, -20.0f);
  ASSERT_TRUE(still && lead);
  EXPECT_NEAR(glm::length(Vec2(still->point.x, still->point.z) - Vec2(0, 22)), 0.0f, 0.05f);
  EXPECT_NEAR(lead->point.x, 3.0f * lead->time, 0.1f);  // ahead of the walker by its fall
  const auto fall = BombImpact(from, lead->dir, 0.0f);
  ASSERT_TRUE(fall);
  EXPECT_LT(glm::distance(fall->point, lead->point), 0.1f);
  // Negative angles point below the horizon, so -20 demands a drop of at least 20 degrees.
  EXPECT_LE(glm::degrees(std::asin(lead->dir.y)), -20.0f + 1e-3f);

  EXPECT_FALSE(BombLead(from, Vec3(0, 0, 60), Vec3(0.0f), -20.0f)) << "beyond the bomb's reach";
  EXPECT_TRUE(BombLead(from, Vec3(0, 0, 33), Vec3(0.0f), -20.0f, 8.0f)) << "the blast reaches a little further";
  EXPECT_FALSE(BombLead(Vec3(0, -1, 0), walker, Vec3(0.0f), -20.0f)) << "a bomb does not fall upward";
}

}  // namespace
}  // namespace dovra::bot
