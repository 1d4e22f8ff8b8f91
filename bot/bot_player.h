#pragma once
// The bot's hands and eyes. Each frame, before the frame runs, it looks at what a player sees
// (enemies on the drone camera's screen, which panels and buttons are showing, the lock icons
// of the weapon buttons, the refill offers) and acts through pointer events only: one finger
// drags the aim, one holds the fire button, a third taps buttons. How well it does that is
// its SkillProfile; its randomness comes from its own seed.
#include <cstdint>
#include <string>
#include <vector>

#include "bot/play_session.h"
#include "bot/skill_profile.h"
#include "engine/core/random.h"
#include "engine/scene/ref.h"

namespace dovra {
class AI_EnemyHandler;
class GameObject;
class WeaponLauncher;
}  // namespace dovra

namespace dovra::bot {

class BotPlayer {
 public:
  BotPlayer(PlaySession& s, const SkillProfile& profile, uint32_t seed);

  // Taps the objective's tap-to-continue once it shows (after the reaction time); true once
  // it has been tapped.
  bool StartPlay();
  // One frame of play: refill offers, weapon choice, aim and fire.
  void Act();
  // Every finger off the screen.
  void Release();
  // A new wave is coming: fingers off, waits for its tap-to-continue, forgets the last targets.
  void BeginRound();
  // Play has started without a tap (the wave's objective was left out).
  void PlayStarted();

  int ammoRefills = 0;    // ammunition refills taken
  int healthRefills = 0;  // health refills taken
  int forcedAds = 0;      // full-screen ads that came up unasked (free mode's forced ads), closed
  int weaponSwitches = 0;

 private:
  struct Seen {
    Ref<AI_EnemyHandler> handler;
    Vec3 point{0.0f}, velocity{0.0f};
    bool placed = false;
  };

  void Look();
  const Seen* ChooseTarget();
  int ChooseWeapon(const Seen& target) const;
  bool BombReaches(const Seen& target) const;
  bool SelectWeapon(int index);
  void AimAt(const Seen& target, WeaponLauncher& weapon);
  void Search();
  void Swipe(float dx, float dy);
  void HoldFire(bool on);
  // A tap on a showing, interactable button: down now, up next frame. False when it is not
  // showing or a tap is under way.
  bool Tap(GameObject* button);
  bool Tap(const std::string& path);
  bool Showing(GameObject* obj) const;
  bool Showing(const std::string& path) const;
  bool HandlePopUps();
  float HealthShown() const;
  bool DroneDown() const;  // the player's drone is shot down (its picture gone)
  bool Waited(double seconds);  // the reaction delay since the situation last changed
  void Changed();
  float Gauss();

  PlaySession& s_;
  SkillProfile p_;
  Random rng_;
  std::vector<Seen> seen_;
  Ref<AI_EnemyHandler> target_;
  Vec2 aimError_{0.0f};       // degrees (heading, tilt)
  double errorDrawnAt_ = -1e9;
  double changedAt_ = 0.0;    // real time of the last change the bot has to react to
  double lastLaunch_ = -1e9;
  double bombLandsAt_ = -1e9;  // when the last bomb released comes down
  bool aiming_ = false, firing_ = false;
  float fx_ = 0, fy_ = 0;     // the aiming finger
  bool tapping_ = false;
  Vec2 tapAt_{0.0f};
  bool started_ = false;
  std::string popUp_;         // the pop-up being answered
};

}  // namespace dovra::bot
