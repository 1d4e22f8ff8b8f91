#pragma once
// FreeModeManager: the controller of free mode (mode 3) in "FreeMode1" and "FreeMode2". One map
// is a series of waves; each wave is introduced by its typed objective with a voice-over, is
// played until the wave manager (FreeModeEnemyManager) reports its kill count, and is followed
// by the next wave after the wave-complete panel and a fade. After the map's last wave the other
// map's scene loads and the stored "FreeMode" says which map the main menu opens next.
//
// States: loading (creation until GamePlayMode, 2 s after start) -> objective (ShowText) ->
// playing (TopToContinueBtn) <-> paused -> wave complete (panel, fade) -> next wave's objective
// ... -> other map. A failed wave shows the failed panel; only "Retry" (the same map from its
// first wave) or "Home" leave it. Every wait is game time.
//
// Free mode pays no coins for a wave and stores nothing but the next map. Numbers in event
// names are 1-based: CloudMOD = map index + 1, CloudWave = wave index + 1.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;
class Camera;
class Controller_UI_Handler;
class DroneCameraController;
class Image;
class RectTransform;
class Runtime;
class Text;

class FreeModeManager : public Component {
 public:
  struct Statics {
    Ref<FreeModeManager> Instance;  // the registered controller; empty in level-mode scenes
    int32_t CurMode = 0;            // map being played: 0 = "FreeMode1", 1 = "FreeMode2"
    int32_t CurWave = 0;            // 0-based wave index
  };
  static Statics& statics(Runtime& rt);
  // The registered controller, or null.
  static FreeModeManager* Instance(Runtime& rt);

  // --- scene references (the same roles as on the level controller) ---
  Ref<Controller_UI_Handler> controllerUI;
  Ref<DroneCameraController> TouchPanel;   // zoomed to its first step when a wave's play starts
  Ref<Camera> UICamera;
  Ref<Camera> DroneCamera;
  Ref<GameObject> Environment;
  Ref<GameObject> TimeBar;
  Ref<Text> TimeText;
  Ref<Text> HealthText;
  Ref<Image> HealthBar;
  Ref<RectTransform> HealthImage;
  Ref<GameObject> BloodEffect;
  Ref<GameObject> IntractableUI;
  Ref<Text> CoinText;
  Ref<GameObject> ShowCutScene;            // the drone showcase cut-scene
  Ref<GameObject> HealthRefillAdButton;
  Ref<Text> WatchAdTextCountDown;
  Ref<GameObject> AmmoRefillPopUp;
  Ref<GameObject> AmoRefilledImage;
  Ref<GameObject> CompletedPanel;          // the wave-complete panel
  Ref<GameObject> FailedPanel;
  Ref<Text> FailReasonText;  // why the wave failed, on the failed panel
  Ref<GameObject> PausedPanel;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> HUD_Canvas;
  Ref<GameObject> FadeScreen;              // shown before the next wave
  Ref<GameObject> NotCashPanel;
  Ref<AudioSource> VocalSound;
  Ref<GameObject> ObjectivePanel;
  Ref<GameObject> TopToContinue;
  Ref<Text> ObjectiveTxt;
  std::vector<std::string> message;        // objective per wave; its length is the map's wave count
  std::vector<AudioClipRef> VocalClips;    // voice-over per wave
  std::string WriteText;                   // objective being typed

  // Sender: this controller; empty arguments.
  Notification<> OnStartGameEvent;     // a wave's play starts
  Notification<> OnEndGameEvent;       // first step of the wave-complete and of the fail sequence
  Notification<> OnRefillHealthEvent;  // a health refill was granted

  int32_t CloudMOD = 0;        // 1-based map number of event names
  int32_t CloudWave = 0;       // 1-based wave number of event names
  int32_t mode = 3;            // 3 at creation, 3 + CloudMOD once started (conversion events)
  bool IsLevelFailed = false;  // a wave has been failed
  bool IsWating = false;       // the drone showcase is playing
  Ref<GameObject> CoinReward;

  // --- wave flow ---
  // "Next" (loading cover only), "Retry" (this map from its first wave), "Home", "Pause",
  // "Resume"; any other text only gets the button event.
  void Button(const std::string& Click);
  // Ends the wave: true starts the wave-complete sequence, false the fail sequence.
  void LevelCompleted(bool IsWin);
  void TopToContinueBtn();
  Co ShowText();
  void ShowDronecutScene();
  // Starts the next wave, or moves to the other map after the last one.
  void NextWaveStart();
  // Switches to the other map and stores it in "FreeMode".
  void NewSceneLoad();
  // Loads the free-mode scene of `Index`: 0 "FreeMode1", 1 "FreeMode2", 2 "FreeMode3"; any other
  // index loads nothing.
  void NewSecneLoad(int Index);
  Co LoadSceneAsync(const std::string& sceneName);
  // Clears the display between waves.
  void ResetValue();

  // --- offers (free_mode_offers.cpp) ---
  void HealthRefillWithCoinBtn();
  void WatchAdForHealth();
  void buyAmmoButton();
  void WatchAdForAmmoRefillButton();
  void AmmoRefillPopUpCancelButton();
  void NotCashCloseBtn();
  void WatchAd_GetCoin();
  void PlayerHealthLow();
  void AmmoRefillPopUpPanel();
  void GiveRewardHealthRefilled();
  void AdWatchedForAmmo();
  void RewardedLoadFailAd();
  void RewardedAdComplete();

  // --- conversion events ("level_start"/"level_complete", value = wave + 45 on the first map,
  // wave + 48 on the second) ---
  void ConversionStartEvent(int mode, int levelNo);
  void ConversionCompletedEvent(int mode, int levelNo);

  // Coins.
  static constexpr int32_t kHealthRefillPrice = 200;
  static constexpr int32_t kAmmoRefillPrice = 500;
  static constexpr int32_t kCoinRewardAmount = 500;

  // Seconds of game time.
  static constexpr double kGamePlayModeDelay = 2.0;
  static constexpr double kSetSoundDelay = 1.0;
  static constexpr double kNextWaveSoundDelay = 0.1;
  static constexpr double kActiveControllerDelay = 1.0;
  static constexpr double kDroneShowSeconds = 7.2;
  static constexpr double kWinPanelDelay = 2.0;   // end to the wave-complete panel
  static constexpr double kWinFadeDelay = 2.0;    // panel to the fade
  static constexpr double kWinNextDelay = 1.0;    // fade to the next wave
  static constexpr double kFailPanelDelay = 2.0;  // end to the failed panel
  static constexpr double kFailAdDelay = 1.0;     // failed panel to the fail interstitial

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void GamePlayMode();
  void SetSound();
  void ActiveController();
  Co WaveCompleteSequence();
  Co FailSequence();
  void EndFirstStep(const char* cue);
  std::string WaveSuffix() const;  // CloudMOD + "_Wave_" + CloudWave
  void FireEvent(const std::string& name);
  void PlayCue(const char* cue);
  void SendConversion(const char* name, int mode, int levelNo);
  void ShowCoins();
  void RefillWeapon();
};

}  // namespace dovra
