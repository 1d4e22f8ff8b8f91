#pragma once
// ForceAdManager: forces an interstitial at a fixed interval of play. When the interval is
// nearly used up (1 s left) it shows its warning panel with a 3-2-1 countdown (real seconds),
// stops the player's gun fire and asks the ad manager for an interstitial, then counts the next
// interval. A free-mode wave that is failed holds the countdown back until the failure clears.
//
// States: waiting for play -> counting (scaled time; frozen while the game is paused) ->
// countdown (3 s of real time, timer stopped) -> counting again.
//
// Play starts when the scene's controller (GameManager, else FreeModeManager) raises its
// start notification: that sets isGameStarted, so the loading cover and the objective text are
// not counted. A scene may also set it.
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameObject;
class Runtime;
class Text;

class ForceAdManager : public Component {
 public:
  struct Statics {
    Ref<ForceAdManager> Instance;  // the first one created
  };
  static ForceAdManager* Instance(Runtime& rt);

  float adInterval = 30.0f;     // s of play per interval; the remote value replaces it at start
  Ref<GameObject> warningPanel;
  Ref<Text> countdownText;
  float timer = 0.0f;           // s left in the interval (scaled time)
  bool stopTimer = true;
  bool isAdScheduled = false;   // a countdown is under way
  bool isGameStarted = false;   // the timer runs only while set
  int forcedAds = 0;            // interstitials asked for (for scenario checks)

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnPlayStarted(Component* sender, const EventArgs& args);
  Co Countdown();
  void ForcedAd();
};

}  // namespace dovra
