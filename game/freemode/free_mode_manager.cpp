/*
 * Takes a map from its loading cover to its last wave through delayed calls and coroutines.
 * GamePlayMode starts ShowText, which types the objective; TopToContinueBtn then starts play in
 * FreeModeEnemyManager, which reports back through LevelCompleted. A win runs WaveCompleteSequence
 * into NextWaveStart, which begins the next round or loads the other map. CurWave, kept in the
 * statics, is the wave index that both managers read, while CloudWave is its 1-based counterpart
 * for events and has to be advanced alongside it.
 */
#include "game/freemode/free_mode_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/text/utf8.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/device/device_capability_manager.h"
#include "game/level/game_timer.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/drone_camera_controller.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/sound_manager.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

// These helpers skip empty references, so a scene may leave out a panel or label without breaking
// the flow.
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

FreeModeManager::Statics& FreeModeManager::statics(Runtime& rt) { return rt.GetStatics<Statics>(); }

FreeModeManager* FreeModeManager::Instance(Runtime& rt) { return statics(rt).Instance.get(); }

// ---------------------------------------------------------------------------------------------
// Creation and start

void FreeModeManager::Awake() {
  Runtime& r = rt();
  mode = 3;
  // The scheduled calls count game time, so a map entered with timeScale still at 0 would never
  // get past its loading cover.
  r.time().timeScale = 1.0f;

  Statics& s = statics(r);
  const int32_t map = r.prefs().GetInt(prefs::kFreeMode, 0);
  // Still 0-based here; Start adds the 1 that event names need.
  CloudMOD = map;
  s.CurMode = map;
  s.CurWave = 0;

  // The newest controller wins: an earlier one still registered is destroyed before this one takes
  // the slot.
  if (FreeModeManager* old = s.Instance.get(); old && old != this) r.Destroy(old);
  s.Instance = this;

  DeviceCapabilityManager::Detect(r);
  DeviceCapabilityManager::ApplyRuntimeProfile(r);

  SetObjectActive(UICamera, true);
  SetActive(Environment, true);
  SetActive(LoadingPanel, true);
  SetActive(IntractableUI, false);
  SetActive(ObjectivePanel, false);

  // The banner is left alone only when a CloudInitializer exists and has ShowBanner set; without
  // one it is hidden.
  CloudInitializer* ci = CloudInitializer::instance(r);
  if (!ci || !ci->ShowBanner)
    if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->HideBanner();
}

void FreeModeManager::Start() {
  SetActive(HUD_Canvas, false);
  Schedule(&FreeModeManager::GamePlayMode, kGamePlayModeDelay);

  // Both numbers are raised before the first event is built. On the first map this gives CloudMOD
  // 1 and CloudWave 1, the event "start_Free_Mode_1_Wave_1", and below it mode 3 + 1 = 4.
  CloudMOD = CloudMOD + 1;
  CloudWave = CloudWave + 1;
  FireEvent("start_Free_Mode_" + WaveSuffix());

  SetText(CoinText, Num(rt().prefs().GetInt(prefs::kCoinSave, 0)));
  Schedule(&FreeModeManager::SetSound, kSetSoundDelay);

  mode = mode + CloudMOD;
  ConversionStartEvent(mode, CloudWave);
}

void FreeModeManager::OnDisable() {
  Statics& s = statics(rt());
  // A controller that has already been replaced must not unregister its successor.
  if (s.Instance.get() == this) s.Instance.Reset();
}

void FreeModeManager::SetSound() {
  const int32_t wave = statics(rt()).CurWave;
  // A wave without an entry in VocalClips leaves the current clip in place.
  if (VocalSound && wave >= 0 && wave < static_cast<int>(VocalClips.size()))
    VocalSound->clip = VocalClips[static_cast<size_t>(wave)];
}

void FreeModeManager::GamePlayMode() {
  SetActive(LoadingPanel, false);
  StartCoroutine(ShowText());
}

// ---------------------------------------------------------------------------------------------
// Objective and play start

void FreeModeManager::ShowDronecutScene() {
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  // The showcase needs the remote side's consent and an unset pref. The pref is written as soon as
  // the showcase appears, so later briefings skip it.
  if (r.prefs().GetInt(prefs::kDroneShow, 0) == 0 && ci && ci->IsUpgrationShown) {
    IsWating = true;
    SetActive(ShowCutScene, true);
    r.prefs().SetInt(prefs::kDroneShow, 1);
  } else {
    IsWating = false;
  }
}

Co FreeModeManager::ShowText() {
  const int32_t wave = statics(rt()).CurWave;
  // A wave without a message gets no briefing at all: the coroutine ends before it shows the HUD
  // or the panel.
  if (wave < 0 || wave >= static_cast<int>(message.size())) co_return;
  SetActive(HUD_Canvas, true);
  SetObjectActive(DroneCamera, true);
  SetActive(ObjectivePanel, true);
  ShowDronecutScene();
  if (IsWating) co_await WaitForSeconds(kDroneShowSeconds);

  WriteText = message[static_cast<size_t>(wave)];
  // The next wave's clip is also scheduled 0.1 s after the wave begins, but the briefing starts
  // at once: without this it would play (and be typed to) the previous wave's voice-over.
  SetSound();
  SetText(ObjectiveTxt, "");
  if (VocalSound && rt().prefs().GetInt(prefs::kSoundSave, 0) == 0) VocalSound->Play();

  // The clip's length sets the typing pace even when the sound setting keeps it silent. Without a
  // clip the duration is 0, the loop is skipped and the text appears whole.
  const double duration = VocalSound && VocalSound->clip ? VocalSound->clip->length : 0.0;
  const size_t length = Utf8Length(WriteText);
  double elapsed = 0.0;
  while (duration > elapsed) {
    elapsed += rt().time().deltaTime;
    // For 40 characters and an 8 s clip, 2 s gives floor(2 / 8 * 40) = 10 characters. The last
    // frame can overshoot, as 8.3 s gives 41, so the count is capped at the text's length.
    const double shown = std::floor(elapsed / duration * static_cast<double>(length));
    const size_t n = shown <= 0.0 ? 0 : std::min(length, static_cast<size_t>(shown));
    SetText(ObjectiveTxt, Utf8Prefix(WriteText, n));
    co_await NextFrame();
  }
  SetText(ObjectiveTxt, WriteText);
  co_await NextFrame();
  SetActive(TopToContinue, true);
}

void FreeModeManager::TopToContinueBtn() {
  SetActive(ObjectivePanel, false);
  // The touch controls appear one second after play starts, whereas the wave itself starts within
  // this call.
  Schedule(&FreeModeManager::ActiveController, kActiveControllerDelay);
  // Raised before StartLevel, so listeners learn of the start before the first unit is released.
  OnStartGameEvent.Raise(this);
  if (TouchPanel) TouchPanel->StartGameZoomCamera(0);
  PlayCue("Free");
  if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(rt())) waves->StartLevel();
  SetActive(HUD_Canvas, true);
  if (VocalSound) VocalSound->Stop();
}

void FreeModeManager::ActiveController() { SetActive(IntractableUI, true); }

// ---------------------------------------------------------------------------------------------
// Buttons and scene loads

void FreeModeManager::Button(const std::string& Click) {
  Runtime& r = rt();
  if (Click == "Next") {
    SetActive(LoadingPanel, true);
  } else if (Click == "Retry") {
    SetActive(LoadingPanel, true);
    // The reloaded scene's Awake puts CurWave back to 0, which is what makes a retry begin at the
    // first wave.
    NewSecneLoad(statics(r).CurMode);
  } else if (Click == "Home") {
    SetActive(LoadingPanel, true);
    StartCoroutine(LoadSceneAsync("A_DovraMainMenu"));
  } else if (Click == "Pause") {
    // Stopping game time also holds up pending scheduled calls and WaitForSeconds, so a sequence
    // under way resumes where it was.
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
  }
  // A retry in the second wave of the first map sends "Retry_Button_Free_Mode_1_Wave_2".
  FireEvent(Click + "_Button_Free_Mode_" + WaveSuffix());
}

void FreeModeManager::NewSecneLoad(int Index) {
  const char* scene = nullptr;
  switch (Index) {
    case 0: scene = "FreeMode1"; break;
    case 1: scene = "FreeMode2"; break;
    case 2: scene = "FreeMode3"; break;
    default: break;
  }
  if (!scene) {
    rt().log().Warning("Dovra No free-mode scene for index " + Num(Index));
    return;
  }
  StartCoroutine(LoadSceneAsync(scene));
}

Co FreeModeManager::LoadSceneAsync(const std::string& sceneName) {
  // Polled once per frame until the operation is done or has failed; a null operation ends the
  // coroutine at once.
  std::shared_ptr<AsyncOperation> op = rt().LoadSceneAsync(sceneName);
  if (!op) co_return;
  while (!op->isDone && !op->failed) co_await NextFrame();
}

void FreeModeManager::NewSceneLoad() {
  Runtime& r = rt();
  Statics& s = statics(r);
  // Alternates between two maps: 0 becomes 1, and 1 becomes 2, which wraps to 0. The pref must
  // match the scene being loaded, because that scene's Awake takes CurMode from it.
  s.CurMode = s.CurMode + 1;
  if (s.CurMode > 1) {
    s.CurMode = 0;
    r.prefs().SetInt(prefs::kFreeMode, 0);
    NewSecneLoad(0);
  } else {
    NewSecneLoad(s.CurMode);
    r.prefs().SetInt(prefs::kFreeMode, s.CurMode);
  }
}

// ---------------------------------------------------------------------------------------------
// End of a wave

void FreeModeManager::LevelCompleted(bool IsWin) {
  // Expects one call per wave, since each call starts a sequence; the wave manager ensures this
  // through IsCompleted.
  if (IsWin) {
    FireEvent("Wave_Complete_Free_Mode_" + WaveSuffix());
    StartCoroutine(WaveCompleteSequence());
    return;
  }
  IsLevelFailed = true;
  FireEvent("Wave_Failed_Free_Mode_" + WaveSuffix());
  StartCoroutine(FailSequence());
}

void FreeModeManager::EndFirstStep(const char* cue) {
  OnEndGameEvent.Raise(this);
  PlayCue(cue);
  SetActive(BloodEffect, false);
  SetActive(HUD_Canvas, false);
  SetActive(IntractableUI, false);
  // Cleared along with hiding the controls, so that a fire press held at that moment does not
  // carry on.
  if (controllerUI) controllerUI->IsGunFire = false;
}

Co FreeModeManager::WaveCompleteSequence() {
  // Counted from the win, the panel shows at 2 s, the fade at 4 s and the next wave is set up at 5
  // s.
  EndFirstStep("Win");
  co_await WaitForSeconds(kWinPanelDelay);
  SetActive(CompletedPanel, true);
  co_await WaitForSeconds(kWinFadeDelay);
  SetActive(FadeScreen, true);
  co_await WaitForSeconds(kWinNextDelay);
  // Sent before NextWaveStart raises CloudWave, so it reports the wave just won.
  ConversionCompletedEvent(mode, CloudWave);
  statics(rt()).CurWave += 1;
  NextWaveStart();
}

void FreeModeManager::NextWaveStart() {
  Runtime& r = rt();
  const int32_t wave = statics(r).CurWave;
  // The number of messages decides when the map is over: with 3 messages, waves 0 to 2 are played
  // and index 3 leads to the other map.
  if (wave >= static_cast<int>(message.size())) {
    NewSceneLoad();
    return;
  }
  // Has to precede ShowText and TopToContinueBtn, which switch the HUD back on.
  ResetValue();
  bool objective = true;
  // Without a CloudInitializer the objective is shown; only the remote setting can turn it off.
  if (CloudInitializer::instance(r)) objective = RemoteBool(r, remote_keys::kFreeModeObjectivePanel);
  Schedule(&FreeModeManager::SetSound, kNextWaveSoundDelay);
  CloudWave = CloudWave + 1;
  FireEvent("Start_Free_Mode_" + WaveSuffix());
  // The wave manager moves on first, because TopToContinueBtn below may call StartLevel at once,
  // and that releases the units of its current wave.
  if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(r)) waves->NewWaveStart(wave);
  if (objective)
    StartCoroutine(ShowText());
  else
    TopToContinueBtn();
  ConversionStartEvent(mode, CloudWave);
}

void FreeModeManager::ResetValue() {
  rt().time().timeScale = 1.0f;
  SetActive(BloodEffect, false);
  SetActive(HUD_Canvas, false);
  SetActive(IntractableUI, false);
  SetActive(CompletedPanel, false);
  // The fade has done its work once the next wave is set up; left on it would cover the map.
  SetActive(FadeScreen, false);
  // The next briefing offers its tap-to-continue once it has been typed, as the first one does.
  SetActive(TopToContinue, false);
  if (controllerUI) controllerUI->IsGunFire = false;
}

Co FreeModeManager::FailSequence() {
  Runtime& r = rt();
  EndFirstStep("Fail");
  // The failed panel follows 2 s after the end, and the camera switch with the optional
  // interstitial 1 s later. CurWave is left unchanged.
  co_await WaitForSeconds(kFailPanelDelay);
  SetText(FailReasonText, GameTimer::FailReason(r));
  SetActive(FailedPanel, true);
  co_await WaitForSeconds(kFailAdDelay);
  SetObjectActive(UICamera, true);
  SetObjectActive(DroneCamera, false);
  if (CloudInitializer::instance(r) && RemoteBool(r, remote_keys::kFreeModeFailMissionIsAd))
    if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->ShowInterstitial();
}

// ---------------------------------------------------------------------------------------------
// Events

std::string FreeModeManager::WaveSuffix() const { return Num(CloudMOD) + "_Wave_" + Num(CloudWave); }

void FreeModeManager::ConversionStartEvent(int mode_, int levelNo) { SendConversion("level_start", mode_, levelNo); }

void FreeModeManager::ConversionCompletedEvent(int mode_, int levelNo) {
  SendConversion("level_complete", mode_, levelNo);
}

void FreeModeManager::SendConversion(const char* name, int mode_, int levelNo) {
  // Mode 4 is the first map, so its wave 2 sends 2 + 45 = 47. Other modes use 48, so wave 1 of the
  // second map sends 49.
  const int64_t offset = mode_ == 4 ? 45 : 48;
  const std::string value = Num(static_cast<int64_t>(levelNo) + offset);
  rt().Get<ServiceHub>().tracker().TrackEvent(name, {{"value", value}});
  rt().log().Info(std::string(name) + " " + value);
}

void FreeModeManager::FireEvent(const std::string& name) {
  // Without a CloudInitializer the event is dropped, not queued.
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

void FreeModeManager::PlayCue(const char* cue) {
  // A scene without a SoundManager simply plays no cue.
  if (SoundManager* sound = SoundManager::instance(rt())) sound->ButtonSound(cue);
}

}  // namespace dovra
