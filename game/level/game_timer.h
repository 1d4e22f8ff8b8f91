#pragma once
// GameTimer: the level countdown, shown as "mm:ss" on the controller's time text. It starts
// counting when play starts (the controller's start notification) and counts in real time,
// so it goes on while the game is paused; at zero it fails the level.
//
// One countdown at a time: a further start notification while a countdown runs is ignored.
// The countdown stops when the play ends (the controller's end notification) or when the
// timer's object is deactivated, so a level that was already won is not failed by its timer
// afterwards; a later start notification goes on from the remaining time (it is never reset).
//
// When the controller's TimeBar has a child named "Fill" with an Image, that image's fill shows
// the share of the time left (the remaining seconds over those the timer started with).
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class Image;
class Text;
class FreeModeManager;
class GameManager;

class GameTimer : public Component {
 public:
  float seconds = 180.0f;  // remaining time, seconds (real time)
  Ref<Text> timerText;     // the controller's TimeText
  Ref<GameManager> GM;     // the level controller, when present
  Ref<FreeModeManager> FGM;  // the free-mode controller, when there is no level controller

  // "mm:ss" of a remaining time: minutes = floor(s / 60), seconds = floor(s mod 60); a time
  // at or below zero shows "00:00".
  static std::string FormatTime(float seconds);
  // Why a play just failed, for the failed panel: "Time ran out" when a timer of the scene
  // reached zero, otherwise "Your drone was shot down" (the other way a play fails).
  static std::string FailReason(Runtime& rt);

  void Start() override;
  void OnDisable() override;
  // Handler of the controller's start notification: starts the countdown.
  void StartMoving(Component* sender, const EventArgs& args);
  // The same start, for scene wiring and the scenario runner.
  void StartMoving() { StartMoving(nullptr, EventArgs{}); }
  // Handler of the controller's end notification: stops the countdown.
  void StopMoving(Component* sender, const EventArgs& args);
  bool counting() const { return counting_; }

 private:
  Co Countdown();
  void ShowTime();
  void TakeTimeBar(GameObject* bar);
  Ref<Image> fill_;
  float total_ = 0.0f;  // the seconds the timer started with
  uint64_t countdown_ = 0;
  bool counting_ = false;
};

}  // namespace dovra
