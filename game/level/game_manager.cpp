/*
 * Runs a level as a chain of scheduled calls and coroutines. Awake copies mode and level from the
 * menu statics, Start schedules GamePlayMode, which leads to ShowText directly or through the
 * tutorial video, and the player's tap reaches TopToContinueBtn. LevelCompleted then branches into
 * WinSequence or FailSequence. A win runs LevelSave, which writes the next level back into the
 * menu statics, where the Awake of the next scene finds it. The advertisement and rate-us counters
 * live in Statics and so outlast the controller.
 */
#include "game/level/game_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/text/utf8.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/drone/player_health.h"
#include "game/level/game_timer.h"
#include "game/level/game_tutorial.h"
#include "game/level/gameplay_scenes.h"
#include "game/level/levels_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/sound_manager.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

template <class C>
void SetObjectActive(const Ref<C>& c, bool active) {
  if (c) c->gameObject().SetActive(active);
}

void SetText(const Ref<Text>& t, const std::string& s) {
  if (t) t->text = s;
}

std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

GameManager* GameManager::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

// ---------------------------------------------------------------------------------------------
// Creation and start

void GameManager::Awake() {
  Runtime& r = rt();
  // A scene left from the pause panel was left at time scale 0. Without this reset the scheduled
  // calls and waits below, which count game time, would not advance.
  r.time().timeScale = 1.0f;

  auto& s = r.GetStatics<Statics>();
  if (GameManager* old = s.Instance.get(); old && old != this) r.Destroy(old);
  s.Instance = this;

  const auto& menu = MainMenuHandler::statics(r);
  GameCycle = 0;
  CurrentLevel = menu.SelectLevel;
  CloudLevel = menu.SelectLevel + 1;
  if (r.prefs().GetInt(prefs::kGameCycle, 0) == 1) {
    CloudLevel = r.prefs().GetInt(prefs::kLevelEvent, prefs::kLevelEventDefaultAtStart);
    GameCycle = 1;
  }

  PlayerHealthValue = 250;
  CurMode = menu.SelectMode;
  CloudMode = menu.SelectMode + 1;

  SetActive(Environment, true);
  SetActive(LoadingPanel, true);
  SetActive(IntractableUI, false);
  SetActive(ObjectivePanel, false);
  SetObjectActive(UICamera, true);

  CloudInitializer* ci = CloudInitializer::instance(r);
  if (ci && r.Get<Device>().IsReachable()) {
    if (GameCycle) {
      ci->FireEvent("Start_Random_Mode_Level_" + Num(CloudLevel));
    } else {
      ci->FireEvent("GamePlay_Mode_" + Num(CloudMode));
      ConversionStartEvent(CloudMode, CloudLevel);
    }
    GetAdShowValue = ci->GetLevelValue;
    RateUsPanelValue = ci->RateUsPanelValue;
    ShowNewDronePanelValue = ci->ShowNewDroneUnlockPanelValue;
    // The first five levels of mode 0 keep 250 health and the others take the remote value: mode 0
    // with level index 4 gives 250, while mode 0 with index 5 or mode 1 with index 0 gives the
    // remote one.
    if (CurMode != 0 || CurrentLevel > 4) {
      PlayerHealthValue = ci->PlayerHealthValue;
      SharedMaxHealth = ci->PlayerHealthValue;
      SharedCurrentHealth = ci->PlayerHealthValue;
    } else {
      PlayerHealthValue = 250;
    }
  }

  // Stands outside the reachability check, so the banner is hidden offline too, unless the
  // services exist and ask for it.
  if (!ci || !ci->ShowBanner)
    if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->HideBanner();
}

void GameManager::Start() {
  SetActive(HUD_Canvas, false);
  Schedule(&GameManager::GamePlayMode, kGamePlayModeDelay);

  totalCoins = rt().prefs().GetInt(prefs::kCoinSave, 0);
  SetText(CoinText, Num(totalCoins));
  IsShownAd = false;

  // Runs at 1 s, before GamePlayMode at 2 s, so the clip is in place when ShowText plays it and
  // takes its length for the typing speed.
  Schedule(&GameManager::SetSound, kSetSoundDelay);
  StartEvent.Invoke();
}

void GameManager::OnDisable() {
  StopListeningToBack();
  // The registered controller leaves with its scene; a newer one that has already replaced it
  // stays registered.
  auto& s = rt().GetStatics<Statics>();
  if (s.Instance.get() == this) s.Instance.Reset();
}

void GameManager::SetSound() {
  if (!VocalSound) return;
  if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(VocalClips.size()))
    VocalSound->clip = VocalClips[static_cast<size_t>(CurrentLevel)];
}

void GameManager::GamePlayMode() {
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  // The video needs initialised services, the remote switch, mode 0 and an uncompleted tutorial;
  // if one of these fails, or no tutorial is found, the level goes straight to ShowText.
  if (ci && ci->cloudInitialized && RemoteBool(r, remote_keys::kIsShowVideoCutScene) && CurMode == 0 &&
      r.prefs().GetInt(prefs::kCompletedTutorial, 0) == 0) {
    Game_Tutorial* tutorial = nullptr;
    if (Levels_Manager* lm = Levels_Manager::Instance(r)) tutorial = lm->tutorial.get();
    if (!tutorial) tutorial = r.FindObjectOfType<Game_Tutorial>();
    if (tutorial) {
      // The tutorial takes the loading cover down and starts the objective itself.
      tutorial->PlayVideo();
      if (!GameCycle) FireEvent("CutScene_Video_Mode_" + Num(CloudMode) + "Level_No_" + Num(CloudLevel));
      return;
    }
    r.log().Warning("Dovra No tutorial in the scene; the level starts without its video");
  }
  SetActive(LoadingPanel, false);
  StartCoroutine(ShowText());
}

// ---------------------------------------------------------------------------------------------
// Objective and play start

void GameManager::ShowDronecutScene() {
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  // The stored flag is set as soon as the showcase begins, so later levels skip it until something
  // stores 0 again. IsWating carries the decision to ShowText, which waits for the showcase's
  // length.
  if (r.prefs().GetInt(prefs::kDroneShow, 0) == 0 && ci && ci->IsUpgrationShown) {
    IsWating = true;
    SetActive(DroneShowCutScene, true);
    r.prefs().SetInt(prefs::kDroneShow, 1);
  } else {
    IsWating = false;
    SetActive(DroneShowCutScene, false);
  }
}

Co GameManager::ShowText() {
  SetActive(HUD_Canvas, true);
  SetObjectActive(DroneCamera, true);
  SetActive(ObjectivePanel, true);
  ShowDronecutScene();
  if (IsWating) co_await WaitForSeconds(kDroneShowSeconds);

  WriteText.clear();
  if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(message.size()))
    WriteText = message[static_cast<size_t>(CurrentLevel)];
  SetText(ObjectiveTxt, "");
  if (VocalSound && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0) VocalSound->Play();

  // The voice clip's length paces the typing even when the sound setting keeps it silent. Without
  // a clip the duration is 0, the loop is skipped and the whole text appears at once.
  const double duration = VocalSound && VocalSound->clip ? VocalSound->clip->length : 0.0;
  const size_t length = Utf8Length(WriteText);
  double elapsed = 0.0;
  // The frame that starts the typing counts as its first frame.
  while (duration > elapsed) {
    elapsed += rt().time().deltaTime;
    // Characters appear in proportion to the time passed: with a 5 s clip and 100 characters, 1.27
    // s gives floor(25.4) = 25. The last frame can overshoot the duration, hence the cap at
    // `length`.
    const double shown = std::floor(elapsed / duration * static_cast<double>(length));
    const size_t n = shown <= 0.0 ? 0 : std::min(length, static_cast<size_t>(shown));
    SetText(ObjectiveTxt, Utf8Prefix(WriteText, n));
    co_await NextFrame();
  }
  SetText(ObjectiveTxt, WriteText);
  co_await NextFrame();
  SetActive(TopToContinue, true);
}

void GameManager::TopToContinueBtn() {
  Runtime& r = rt();
  SetActive(ObjectivePanel, false);
  Levels_Manager* lm = Levels_Manager::Instance(r);
  if (r.prefs().GetInt(prefs::kCompletedTutorial, 0) == 1) {
    SetActive(Ui_FireButton, true);
    if (lm) lm->StartLevel();
  } else {
    SetActive(Ui_FireButton, false);
    if (lm) lm->StartLevel();
    Game_Tutorial* tutorial = lm ? lm->tutorial.get() : nullptr;
    if (!tutorial) tutorial = r.FindObjectOfType<Game_Tutorial>();
    if (tutorial) tutorial->ShowTutorial();
  }
  Schedule(&GameManager::ActiveController, kActiveControllerDelay);
  OnStartGameEvent.Raise(this);
  if (TouchPanel) TouchPanel->StartGameZoomCamera(0);
  PlayCue("Free");
  if (!GameCycle) FireEvent("Start_Mode_" + Num(CloudMode) + "Level_No_" + Num(CloudLevel));
  if (VocalSound) VocalSound->Stop();
}

void GameManager::ActiveController() { SetActive(IntractableUI, true); }

// ---------------------------------------------------------------------------------------------
// Buttons and scene loads

void GameManager::Button(const std::string& Click) {
  Runtime& r = rt();
  // Both buttons load in the same way. The difference comes from LevelSave: after a win it has
  // already moved CurMode and the menu's level on, while after a fail or from the pause panel they
  // still name the current level.
  if (Click == "Next" || Click == "Retry") {
    SetActive(LoadingPanel, true);
    LoadingScene(CurMode);
  } else if (Click == "Home") {
    SetActive(LoadingPanel, true);
    StartCoroutine(LoadSceneAsync(r, "A_DovraMainMenu"));
  } else if (Click == "Pause") {
    r.time().timeScale = 0.0f;
    SetObjectActive(UICamera, true);
    SetObjectActive(DroneCamera, false);
    SetActive(HUD_Canvas, false);
    SetActive(PausedPanel, true);
  } else if (Click == "Resume") {
    r.time().timeScale = 1.0f;
    SetObjectActive(DroneCamera, true);
    SetActive(HUD_Canvas, true);
    SetActive(PausedPanel, false);
    IsShownAd = false;
  }
  ShowAds(Click);
  PlayCue("Free");
  if (!GameCycle)
    FireEvent(Click + "_Button_Mode_" + Num(CloudMode) + "Level_No_" + Num(CloudLevel));
}

// Retry and Home request an advertisement only while the pause flag is set, that is, when pressed
// from the pause panel; Pause sets the flag and may request one itself. Each has its own remote
// switch.
void GameManager::ShowAds(const std::string& Click) {
  const char* key = nullptr;
  if (Click == "Retry" && IsShownAd) {
    key = remote_keys::kRetryButtonIsAd;
  } else if (Click == "Home" && IsShownAd) {
    key = remote_keys::kHomeButtonIsAd;
  } else if (Click == "Pause") {
    IsShownAd = true;
    key = remote_keys::kPausedButtonIsAd;
  }
  if (key && RemoteBool(rt(), key)) RequestInterstitial();
}

void GameManager::LoadingScene(int index) {
  const char* scene = GameplaySceneName(index, rt().prefs().GetInt(prefs::kFreeMode, 0));
  if (!scene) {
    rt().log().Warning("Dovra No scene for mode " + Num(index));
    return;
  }
  StartCoroutine(LoadSceneAsync(rt(), scene));
}

Co GameManager::LoadSceneAsyncOp(const std::string& sceneName) { return LoadSceneAsync(rt(), sceneName); }

// The coroutine keeps its own copy of the name, since the caller's string may be gone before it
// finishes. A failed load ends the wait just as a finished one does.
Co GameManager::LoadSceneAsync(Runtime& rt, std::string sceneName) {
  std::shared_ptr<AsyncOperation> op = rt.LoadSceneAsync(sceneName);
  if (!op) co_return;
  while (!op->isDone && !op->failed) co_await NextFrame();
}

// ---------------------------------------------------------------------------------------------
// End of the level

void GameManager::LevelCompleted(bool IsWin) {
  // A level ends once, by whichever of the timer, the kills, the drone's death or a scene
  // trigger comes first: a late kill after the timer ran out must not win it (reward, unlock)
  // and a late death must not fail it a second time (events, interstitial).
  if (levelEnded_) {
    rt().log().Info(std::string("Dovra The level has already ended; the late ") + (IsWin ? "win" : "fail") +
                    " is ignored");
    return;
  }
  levelEnded_ = true;
  if (Levels_Manager* lm = Levels_Manager::Instance(rt())) lm->IsCompleted = true;
  if (IsWin) {
    StartCoroutine(WinSequence());
    return;
  }
  if (DroneCamera) TweenShakePosition(DroneCamera->transform(), 1.0f, 1.0f, 15, 90.0f, true);
  StartCoroutine(FailSequence());
}

void GameManager::EndFirstStep(const char* cue) {
  OnEndGameEvent.Raise(this);
  PlayCue(cue);
  SetActive(BloodEffect, false);
  SetActive(HUD_Canvas, false);
  SetActive(IntractableUI, false);
  if (controllerUI) controllerUI->IsGunFire = false;
}

Co GameManager::WinSequence() {
  Runtime& r = rt();
  EndFirstStep("Win");
  co_await WaitForSeconds(kEndStepSeconds);

  // CurrentLevel still names the level just won here. LevelSave further down moves it on, so the
  // level's objects, its reward and the win events must be handled before that call.
  Levels_Manager* lm = Levels_Manager::Instance(r);
  if (lm && CurrentLevel >= 0 && CurrentLevel < static_cast<int>(lm->Levels.size()))
    SetActive(lm->Levels[static_cast<size_t>(CurrentLevel)], false);
  if (lm) SetText(killedEnemyText, Num(lm->EnemyCount));

  int32_t reward = 0;
  if (CurrentLevel >= 0 && CurrentLevel < static_cast<int>(LevelReward.size()))
    reward = LevelReward[static_cast<size_t>(CurrentLevel)];
  else
    r.log().Error("Dovra No LevelReward for level index " + Num(CurrentLevel) + "; the win pays 0");
  SetText(RewardText, Num(reward));
  totalCoins = prefs::AddCoins(r.prefs(), reward);
  DoubleReward = reward;

  if (!GameCycle) {
    FireEvent("Win_Mode_" + Num(CloudMode) + "Level_No_" + Num(CloudLevel));
    ConversionCompletedEvent(CloudMode, CloudLevel);
  } else {
    FireEvent("Random_Mode_Level_Completed_" + Num(CloudLevel));
  }

  // The progress is stored in the same frame as the completed panel comes up, before its
  // "Next" can be pressed: otherwise an early "Next" reloads the level just won and the unlock
  // is lost with the scene. The decisions below still name the level that was won.
  const int32_t wonLevel = CurrentLevel;
  const int32_t wonCloudLevel = CloudLevel;
  LevelSave();
  ShowStars();
  SetActive(CompletedPanel, true);
  co_await WaitForSeconds(kEndStepSeconds);

  // Post-win steps: rate-us panel or interstitial, new-drone offer (the level save ran above).
  auto& s = r.GetStatics<Statics>();
  ++s.RateUsCounter;
  // The panel replaces the interstitial once enough wins are counted, at most once per run and
  // only while the stored rating flag is 0. With a RateUsPanelValue of 3, the third win can show
  // it.
  if (s.RateUsCounter < RateUsPanelValue || s.IsShowRateUs || r.prefs().GetInt(prefs::kShowRating, 0) != 0) {
    ShowIntersitialAd();
  } else {
    s.RateUsCounter = 0;
    s.IsShowRateUs = true;
    SetActive(RateUsPanel, true);
    FireEvent("rate_us_panel_show");
  }

  CloudInitializer* ci = CloudInitializer::instance(r);
  // The remote value is a 1-based level number: 5 matches level index 4. wonLevel is used because
  // CurrentLevel has moved on; CloudMode needs no such copy, since LevelSave leaves it alone.
  if (ShowNewDronePanelValue == wonLevel + 1 && ci && ci->IsUpgrationShown) {
    SetActive(NewDroneUnlockPanel, true);
    FireEvent("New_Drone_Pnl_Show_Md_" + Num(CloudMode) + "Lvl_No_" + Num(wonCloudLevel));
  }
}

// The limits are inclusive: 0.75 gives three stars, 0.74 two, 0.4 two and 0.39 one. No share gives
// zero stars.
int GameManager::StarsFor(float healthShare) { return healthShare >= 0.75f ? 3 : healthShare >= 0.4f ? 2 : 1; }

void GameManager::ShowStars() {
  // A dead drone adds no health, but its maximum still counts: with two drones of 250, one dead
  // and one at 200, the share is 200 / 500 = 0.4, two stars. Without any maximum the share is
  // taken as 1.
  int64_t health = 0, max = 0;
  for (const PlayerHealth* p : rt().FindObjectsOfType<PlayerHealth>()) {
    health += std::max<int64_t>(0, p->health);
    max += p->maxHealth;
  }
  const int stars = StarsFor(max > 0 ? static_cast<float>(static_cast<double>(health) / static_cast<double>(max)) : 1.0f);
  for (size_t i = 0; i < Stars.size(); ++i) SetActive(Stars[i], static_cast<int>(i) < stars);
}

Co GameManager::FailSequence() {
  Runtime& r = rt();
  EndFirstStep("Fail");
  co_await WaitForSeconds(kEndStepSeconds);
  SetText(FailReasonText, GameTimer::FailReason(r));
  SetActive(FailedPanel, true);
  co_await WaitForSeconds(kEndStepSeconds);

  if (!CloudInitializer::instance(r)) co_return;
  if (GameCycle)
    FireEvent("Random_Mode_Level_Fail_" + Num(CloudLevel));
  else
    FireEvent("Fail_Mode_" + Num(CloudMode) + "Level_No_" + Num(CloudLevel));
  if (RemoteBool(r, remote_keys::kLevelFailIsAd)) RequestInterstitial();
}

// ---------------------------------------------------------------------------------------------
// Progression

void GameManager::ShowIntersitialAd() {
  Runtime& r = rt();
  auto& s = r.GetStatics<Statics>();
  const int32_t saveAds = r.prefs().GetInt(prefs::kSaveAds, 0);
  ++s.PlayAdValue;
  // Once the stored flag is 1, calls request with ShowAd 1. Before that they are counted: with a
  // GetAdShowValue of 3, the first two request nothing and the third requests with ShowAd 0,
  // resets the count and stores the flag.
  if (saveAds == 1) {
    ShowAd = 1;
    RCIntersitialAds();
  } else if (s.PlayAdValue < GetAdShowValue) {
    // still counting toward the first immediate interstitial
  } else {
    ShowAd = 0;
    RCIntersitialAds();
    s.PlayAdValue = 0;
    r.prefs().SetInt(prefs::kSaveAds, 1);
  }
}

void GameManager::RCIntersitialAds() {
  if (AdManagerMediation* ads = AdManagerMediation::Instance(rt())) ads->AdShowOnLevelJump(ShowAd);
}

void GameManager::LevelSave() {
  Runtime& r = rt();
  PrefStore& store = r.prefs();
  auto& menu = MainMenuHandler::statics(r);

  // From here CurrentLevel is the index of the next level. In a mode of 10 levels, winning index 8
  // gives 9 and stays in the mode; winning index 9 gives 10 and takes the branch to the next mode.
  CurrentLevel = CurrentLevel + 1;
  // The content manager's level table decides how many levels the mode has; without one the
  // reward table (one entry per level index) stands in.
  size_t levels = LevelReward.size();
  if (Levels_Manager* lm = Levels_Manager::Instance(r)) levels = lm->Levels.size();

  if (CurrentLevel < static_cast<int>(levels)) {
    const std::string lockedKey = prefs::LevelLockedKey(CurMode);
    // The stored level only rises, so replaying an earlier level locks nothing again. Winning
    // index 4 for the first time stores 5 and opens the next mode and mode 3; in mode 2 both
    // writes go to the same key.
    if (store.GetInt(lockedKey, 0) < CurrentLevel) {
      store.SetInt(lockedKey, CurrentLevel);
      if (CurrentLevel == 5) {
        store.SetInt(prefs::ModeLockedKey(CurMode + 1), 1);
        store.SetInt(prefs::ModeLockedKey(3), 1);
      }
    }
  } else {
    CurMode = CurMode + 1;
    // After mode 2 play wraps round to mode 0. The first time this happens the endless cycle is
    // switched on and its running number set; later rounds skip that step.
    if (CurMode > 2) {
      store.SetInt(prefs::kModeCounting, 3);
      r.log().Info("All Mode Completed");
      if (store.GetInt(prefs::kModeCounting, 0) == 3 && store.GetInt(prefs::kGameCycle, 0) == 0) {
        r.log().Info("Game Cycle Start");
        store.SetInt(prefs::kGameCycle, 1);
        store.SetInt(prefs::kLevelEvent, prefs::kLevelEventCycleStart);
      }
      CurMode = 0;
    }
    CurrentLevel = 0;
    menu.SelectMode = CurMode;
  }

  // Runs also on the win that has just switched the cycle on, so the first number used is one
  // above kLevelEventCycleStart. CloudLevel changes here, which is why WinSequence copies it
  // beforehand.
  if (store.GetInt(prefs::kGameCycle, 0) == 1) {
    // A stored number at the top of its range (only a tampered store gets there) stays there.
    const int32_t stored = store.GetInt(prefs::kLevelEvent, prefs::kLevelEventDefaultAtSave);
    const int32_t next = stored < std::numeric_limits<int32_t>::max() ? stored + 1 : stored;
    store.SetInt(prefs::kLevelEvent, next);
    CloudLevel = next;
  }

  // The next scene's Awake reads the level from here; SelectMode above is written only when the
  // mode changes.
  menu.SelectLevel = CurrentLevel;
  store.SetInt(prefs::kTutorialKey, CurrentLevel);
}

// ---------------------------------------------------------------------------------------------
// Events

void GameManager::ConversionStartEvent(int mode, int levelNo) { SendConversion("level_start", mode, levelNo); }

void GameManager::ConversionCompletedEvent(int mode, int levelNo) {
  SendConversion("level_complete", mode, levelNo);
}

// Each mode takes fifteen numbers: mode 1 level 3 gives 3 + 15 - 15 = 3, and mode 2 level 1 gives
// 16. The sum is done in 64 bits, so a large level number cannot overflow it.
void GameManager::SendConversion(const char* name, int mode, int levelNo) {
  const std::string value = Num(static_cast<int64_t>(levelNo) + 15 * static_cast<int64_t>(mode) - 15);
  rt().Get<ServiceHub>().tracker().TrackEvent(name, {{"value", value}});
  rt().log().Info(std::string(name) + " " + value);
}

void GameManager::FireEvent(const std::string& name) {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

void GameManager::PlayCue(const char* cue) {
  if (SoundManager* sound = SoundManager::instance(rt())) sound->ButtonSound(cue);
}

void GameManager::RequestInterstitial() {
  if (AdManagerMediation* ads = AdManagerMediation::Instance(rt())) ads->ShowInterstitial();
}

}  // namespace dovra
