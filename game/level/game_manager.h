#pragma once
// GameManager: the controller of one level of a level mode ("GamePlayScene", "GamePlayScene2",
// "GamePlayScene3" for modes 0..2). It takes the chosen mode and level from the main menu's
// statics, drives the start of the level (loading cover, optional tutorial video, drone
// showcase, typed objective with its voice-over, tap-to-continue), raises the start, end and
// refill notifications, handles the interface buttons, plays the win and fail sequences, pays
// the level's coins, moves progress on after a win and fires the level's analytics and
// conversion events.
//
// States: loading (creation until GamePlayMode, 2 s after start) -> tutorial video (optional)
// -> objective (ShowText) -> playing (TopToContinueBtn) <-> paused ("Pause"/"Resume", time
// scale 0) -> won | failed (end sequences) -> leaving (a scene load by "Next", "Retry" or
// "Home"). Every wait is game time, so a pause holds an end sequence too.
//
// Collaborators of the scene (content manager, tutorial, camera, sound, ad manager, services)
// are tested for presence and a step that needs a missing one is skipped.
//
// Numbers in event names are 1-based: CloudMode = mode + 1, CloudLevel = level + 1 (or the
// running number "LevelEvent" in the endless game cycle).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"

namespace dovra {

class AudioSource;
class Camera;
class Controller_UI_Handler;
class DroneCameraController;
class Image;
class PlayerHealth;
class RectTransform;
class Runtime;
class Text;

class GameManager : public Component {
 public:
  struct Statics {
    Ref<GameManager> Instance;  // the registered controller; empty in free-mode scenes
    int32_t PlayAdValue = 0;    // wins counted toward the first level-completion interstitial
    int32_t RateUsCounter = 0;  // wins counted toward the rate-us panel
    bool IsShowRateUs = false;  // the rate-us panel has been shown in this run
  };
  // The registered controller, or null.
  static GameManager* Instance(Runtime& rt);

  // --- scene references ---
  Ref<Controller_UI_Handler> controllerUI; // the combat controls (their weapon is refilled)
  Ref<GameObject> Ui_FireButton;           // shown at play start once the tutorial is completed
  Ref<DroneCameraController> TouchPanel;   // zoomed to its first step when play starts
  Ref<Camera> UICamera;                    // its object is activated at creation and on pause
  Ref<Camera> DroneCamera;                 // its object is off while paused; shaken on a fail
  Ref<GameObject> Environment;             // activated at creation
  ActionList StartEvent;                   // run once at start
  Ref<GameObject> TimeBar;                 // level timer display
  Ref<Text> TimeText;
  Ref<Image> HealthBar;                    // health display of the drone
  Ref<Text> HealthText;
  Ref<RectTransform> HealthImage;
  Ref<GameObject> BloodEffect;             // low-health overlay; hidden when the level ends
  Ref<GameObject> IntractableUI;           // the on-screen combat controls
  Ref<GameObject> HealthRefillAdButton;
  Ref<Text> WatchAdTextCountDown;
  Ref<Text> CoinText;                      // coin balance display
  Ref<GameObject> CompletedPanel;
  Ref<GameObject> FailedPanel;
  Ref<GameObject> PausedPanel;
  Ref<GameObject> LoadingPanel;            // the loading cover
  Ref<GameObject> HUD_Canvas;              // in-level display
  Ref<GameObject> Reward2xButton;
  Ref<GameObject> RewardGrantedPanel;
  Ref<GameObject> RateUsPanel;
  Ref<GameObject> NewDroneUnlockPanel;
  Ref<GameObject> NotCashPanel;
  Ref<GameObject> DroneShowCutScene;       // drone showcase, plays 7.2 s
  Ref<Text> RewardText;                    // reward on the completed panel
  Ref<Text> killedEnemyText;               // kill count on the completed panel
  Ref<Text> FailReasonText;                // why the play failed, on the failed panel
  // The completed panel's stars, first to last: a win shows as many as StarsFor gives for the
  // share of health the drones kept (the others stay hidden).
  std::vector<Ref<GameObject>> Stars;
  // One star for a win, two with at least 40% of the health kept, three with at least 75%.
  static int StarsFor(float healthShare);

  // --- run state ---
  int32_t CurrentLevel = 0;  // level index being played
  int32_t CurMode = 0;       // mode index being played
  int32_t CloudLevel = 0;    // 1-based level number of event names
  int32_t CloudMode = 0;     // 1-based mode number of event names
  std::vector<int32_t> LevelReward;  // coins per level index

  Ref<AudioSource> VocalSound;             // plays the objective voice-over
  Ref<GameObject> ObjectivePanel;
  Ref<GameObject> TopToContinue;           // tap-to-continue button
  Ref<Text> ObjectiveTxt;                  // where the objective is typed
  std::vector<std::string> message;        // objective text per level index
  std::vector<AudioClipRef> VocalClips;    // objective voice-over per level index
  std::string WriteText;                   // objective being typed

  // Sender: this controller; empty arguments.
  Notification<> OnStartGameEvent;     // play starts (tap-to-continue)
  Notification<> OnEndGameEvent;       // first step of the win and of the fail sequence
  Notification<> OnRefillHealthEvent;  // a health refill was granted (shared health off)

  int32_t totalCoins = 0;             // display copy of "CoinSave"
  int32_t GetAdShowValue = 0;         // copy of the remote GetLevelValue
  int32_t DoubleReward = 0;           // reward of the level just won
  int32_t RateUsPanelValue = 0;       // copy of the remote RateUsPanelValue
  int32_t ShowNewDronePanelValue = 0; // copy of the remote ShowNewDroneUnlockPanelValue
  bool IsShownAd = false;             // pause flag: set by "Pause", cleared by "Resume"
  int32_t PlayerHealthValue = 250;    // the drone's maximum health in this level
  int32_t GameCycle = 0;              // copy of the stored "GameCycle" (0 or 1)
  int32_t ShowAd = 0;                 // flag handed to the level-jump interstitial request
  bool IsWating = false;              // the drone showcase is playing
  Ref<GameObject> AmmoRefillPopUp;
  Ref<GameObject> AmoRefilledImage;
  Ref<GameObject> CoinReward;

  // --- shared health (two drones, one display) ---
  TweenHandle healthTween;            // combined bar animation
  bool UseSharedHealth = false;       // set per level by the content manager
  int32_t SharedMaxHealth = 250;
  int32_t SharedCurrentHealth = 0;
  std::vector<Ref<PlayerHealth>> players;

  // --- level flow ---
  // Every interface button: "Next", "Retry", "Home", "Pause", "Resume" (any other text only
  // gets the sound and the button event).
  void Button(const std::string& Click);
  // Ends the level: true starts the win sequence, false shakes the drone camera and starts
  // the fail sequence. Only the first call of a level counts; later ones are ignored.
  void LevelCompleted(bool IsWin);
  // The tap-to-continue button: play starts.
  void TopToContinueBtn();
  // The objective sequence; started by the controller or by the tutorial video.
  Co ShowText();
  // Decides whether the drone showcase plays (sets IsWating).
  void ShowDronecutScene();
  // Loads the gameplay scene of mode `index` (3: free mode by the stored "FreeMode").
  void LoadingScene(int index);
  // Starts an asynchronous load of `sceneName` and waits a frame at a time until it is done.
  static Co LoadSceneAsync(Runtime& rt, std::string sceneName);
  // The same, as an operation by name (buttons, scenarios).
  Co LoadSceneAsyncOp(const std::string& sceneName);

  // --- the back button (game_manager_back.cpp) ---
  // The phone's back button (Escape on a desktop; Input::onBackButton calls it): while paused
  // it resumes; over the ammunition pop-up or the not-enough-coins panel it closes that
  // pop-up as its cancel or close button does; during play, with the in-level display up and
  // no panel over it, it pauses as the pause button does. Elsewhere (loading cover, video,
  // showcase, objective, end panels) it does nothing.
  void BackButton();

  // --- progression after a win ---
  // The level-completion interstitial step (also called by the rate-us panel).
  void ShowIntersitialAd();
  // Hands ShowAd to the ad manager's level-jump request.
  void RCIntersitialAds();
  // Moves progress on: unlocks, next level and mode, the endless cycle.
  void LevelSave();

  // --- conversion events ("level_start"/"level_complete", value = levelNo + 15 mode - 15) ---
  void ConversionStartEvent(int mode, int levelNo);
  void ConversionCompletedEvent(int mode, int levelNo);

  // --- rewards and refills (game_manager_rewards.cpp) ---
  // Buttons: the double reward on the completed panel, the health refill, the ammunition
  // pop-up (500 coins or an advertisement), its cancel and the not-enough-coins close, and 500
  // coins for an advertisement. The advertisement buttons do nothing without the services.
  void DoubleRewardButton();
  void WatchAdForHealth();
  void buyAmmoButton();
  void WatchAdForAmmoRefillButton();
  void AmmoRefillPopUpCancelButton();
  void NotCashCloseBtn();
  void WatchAd_GetCoin();
  // Called by the drone's health (low) and by a weapon with no ammunition left.
  void PlayerHealthLow();
  void AmmoRefillPopUpPanel();
  // Reward and failure actions handed to the ad manager.
  void GriveDoubleReward();
  void GiveRewardHealthRefilled();
  void AdWatchedForAmmo();
  void RewardedLoadFailAd();
  void RewardedAdComplete();

  // --- shared health (defined in game_manager_health.cpp) ---
  void InitializeSharedHealth();
  void UpdateCombinedHealth();
  void CheckPlayersDead();

  // Coins.
  static constexpr int32_t kAmmoRefillPrice = 500;   // ammunition refill of the selected weapon
  static constexpr int32_t kCoinRewardAmount = 500;  // coins for a rewarded advertisement

  // Seconds of game time.
  static constexpr double kGamePlayModeDelay = 2.0;
  static constexpr double kSetSoundDelay = 1.0;
  static constexpr double kActiveControllerDelay = 1.0;
  static constexpr double kEndStepSeconds = 2.0;
  static constexpr double kDroneShowSeconds = 7.2;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool levelEnded_ = false;  // the win or fail sequence has started

  void GamePlayMode();
  void SetSound();
  void ActiveController();
  void ShowAds(const std::string& Click);
  Co WinSequence();
  Co FailSequence();
  void ShowStars();
  void EndFirstStep(const char* cue);
  void FireEvent(const std::string& name);
  void PlayCue(const char* cue);
  void RequestInterstitial();
  void SendConversion(const char* name, int mode, int levelNo);
  // Rewards and refills (game_manager_rewards.cpp).
  std::string ModeLevelSuffix() const;  // CloudMode + "Level_No_" + CloudLevel
  void ShowCoins();                     // totalCoins and CoinText = the stored balance
  void RefillWeapon();                  // the combat controls' selected weapon, when there is one
  void RefillSharedHealth();            // both drones to half of SharedMaxHealth
  // The back button (game_manager_back.cpp).
  void OnBack(Component* sender, const EventArgs& args);
  void StopListeningToBack();
  bool CanPause() const;                // the pause button could be used now
};

}  // namespace dovra
