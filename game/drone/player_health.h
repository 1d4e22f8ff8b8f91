#pragma once
// PlayerHealth: the drone's health, a whole number 0..maxHealth reduced by enemy bullets and
// shown as a bar and a percentage that animate toward the new value, with a pulse of the health
// icon on every hit. Below LowHealthThreshold it asks the controller for a refill offer; at
// zero it ends the level, spawns its explosion and removes the drone. In a shared-health level
// (two drones, one display) a dead drone is only deactivated and the level ends when both are
// down (GameManager::CheckPlayersDead).
//
// Agreed behaviour (other components rely on it):
//  * PlayerDieEvent is raised by the drone itself, once per drone: on the hit that takes its
//    health from above 0 to 0, after its death steps (level end or deactivation, explosion,
//    PlayAnything). Sender: the dying drone's PlayerHealth, empty arguments. Later hits on a
//    drone already at 0 run the death steps again but do not raise it again. Enemy shooters
//    that switch targets subscribe to it and look for a drone that is still alive
//    (Player1/Player2 with CurrentHealth() > 0).
//  * Shared health: each drone of a shared level keeps its scene maxHealth (the level
//    controller's PlayerHealthValue replaces it only in single-drone levels), and its health
//    never leaves 0..maxHealth: the shared refill, which gives each drone half of
//    SharedMaxHealth, is capped at the drone's own maximum when it is shown (UpdateHealthUI).
//    Scenes give the two drones of a shared level maxHealth = SharedMaxHealth / 2 where the
//    refill is to fill them exactly. The shared refill also brings a drone that was shot down
//    back into play (its object shown again), unless the level has ended.
//  * Set-up order: the set-up runs 1 s of game time after Start. Levels_Manager schedules its
//    level activation (which sets GameManager::UseSharedHealth) from its Awake, 1 s after
//    creation, so it is always due no later than the drone's set-up and, due in the same frame,
//    runs first (delayed calls run in the order they were scheduled).
#include <cstdint>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"

namespace dovra {

class Camera;
class FreeModeManager;
class GameManager;
class Image;
class RectTransform;
class Runtime;
class Text;

class PlayerHealth : public Component {
 public:
  struct Statics {
    Ref<PlayerHealth> Player1;  // the two drones of a shared-health level
    Ref<PlayerHealth> Player2;
    Notification<> PlayerDieEvent;  // see the agreed behaviour above
  };
  static Statics& statics(Runtime& rt);

  float DestoryTime = 1.0f;        // seconds before a dead drone's object is destroyed
  TemplateRef BlastEfect;          // explosion at the drone's position on death; may be empty
  Ref<GameObject> Canvas;          // world-space health canvas, kept facing the camera
  Ref<RectTransform> HealthImage;  // health icon (pulses on each hit); from the controller
  Ref<Image> healthBar;            // the drone's own bar (fill 0..1)
  int32_t maxHealth = 100;
  int32_t health = 0;              // 0..maxHealth
  Ref<Text> healthText;            // percentage display; from the controller
  int32_t LowHealthThreshold = 50; // maxHealth / 2 (integer division) at set-up
  float tweenDuration = 0.5f;      // seconds of the bar and number animations
  Ref<Camera> MainCamera;          // camera the canvas faces: the controller's UICamera
  TweenHandle scaleTween;          // the icon pulse, kept for reuse
  ActionList PlayAnything;         // run when the drone dies
  Ref<GameManager> GM;             // the level controller, when there is one
  Ref<FreeModeManager> FGM;        // the free-mode controller, when there is one

  int32_t CurrentHealth() const { return health; }

  // An enemy bullet hit the drone: `damage` is rounded to a whole number, halves to even.
  void DamageApply(float damage);
  // Handler of the controller's OnRefillHealthEvent: back to maxHealth, shown at once. A drone
  // already at 0 stays dead.
  void RefillHealth(Component* sender, const EventArgs& args);
  // The same refill, for scene wiring and the scenario runner.
  void RefillHealth() { RefillHealth(nullptr, EventArgs{}); }
  // Shows the current health at once (bar, percentage, the controller's bar); a health above
  // maxHealth (the shared refill) is first brought down to it.
  void UpdateHealthUI();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static constexpr double kSetUpDelay = 1.0;    // seconds of game time after Start
  static constexpr float kPulseScale = 1.05f;   // icon pulse: scale ...
  static constexpr float kPulseSeconds = 0.1f;  // ... over this many seconds, linear

 private:
  void SetUp();
  void SmoothDisplayUpdate();
  float Ratio() const;
  // The percentage shown in `healthText` (its text without "%"); the last animated value when
  // there is no readable text.
  float ShownPercent() const;

  TweenHandle barTween_;
  TweenHandle numberTween_;
  TweenHandle hudBarTween_;
  float shownNumber_ = 100.0f;  // the percentage the number animation is showing
  Ref<GameManager> subscribedTo_;
  Ref<FreeModeManager> subscribedToFree_;
};

}  // namespace dovra
