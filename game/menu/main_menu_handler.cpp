/*
 * Turns button presses into panel changes, a stored mode and level, and finally a scene load.
 * Choices go into the shared Statics before the loading sequence starts, because SceneLoad and the
 * next scene work from them rather than from this object. Panel switches go through
 * ChangePanelBtn, which keeps ScreenIndex equal to the visible panel, and BackButton relies on
 * that. The cloud, sound and advertisement services are looked up at each use and may be absent;
 * their step is then skipped and the menu carries on.
 */
#include "game/menu/main_menu_handler.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/sound_manager.h"
#include "game/menu/store_page.h"
#include "game/services/cloud_initializer.h"
#include "game/services/remote_keys.h"

namespace dovra {

namespace {

// Scene references may be left unset, so an empty one is skipped.
void SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

// Child `i` of a button's object, shown or hidden.
void SetChild(const Ref<Button>& b, size_t i, bool active) {
  // Both an unset button and a button without child `i` are accepted, so a scene may leave out an
  // icon.
  if (!b) return;
  if (Transform* c = b->transform().GetChild(i)) c->gameObject().SetActive(active);
}

// Gives null for a negative index, for one past the end and for an empty slot, so callers need one
// check for all three. With 8 panels, 7 is the last index that can give an object and 8 gives
// null.
template <class T>
T* At(const std::vector<Ref<T>>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

// Child positions inside the button objects. They follow the order of the children in the scene,
// so reordering those means changing these numbers.
constexpr size_t kModeLockChild = 1, kModeMarkerChild = 2;
constexpr size_t kLevelGlowChild = 1, kLevelLockChild = 3;

}  // namespace

MainMenuHandler::Statics& MainMenuHandler::statics(Runtime& rt) { return rt.GetStatics<Statics>(); }
// Null until a menu has run Awake, and again after the registered one is destroyed.
MainMenuHandler* MainMenuHandler::Instance(Runtime& rt) { return rt.GetStatics<Statics>().Instance.get(); }

void MainMenuHandler::Awake() {
  Runtime& r = rt();
  // The loading bar advances by deltaTime, so a clock left stopped by an earlier scene would hold
  // it at 0%.
  r.time().timeScale = 1.0f;
  auto& s = statics(r);
  // The first menu to wake stays registered; a later one does not replace it.
  if (!s.Instance) s.Instance = this;
}

// Paired with OnDisable: a disabled menu must not react to the back button, and enabling it again
// must not leave two subscriptions.
void MainMenuHandler::OnEnable() { rt().Get<Input>().onBackButton.Subscribe(this, &MainMenuHandler::OnBack); }

void MainMenuHandler::OnDisable() { rt().Get<Input>().onBackButton.Unsubscribe(this, &MainMenuHandler::OnBack); }

void MainMenuHandler::OnBack(Component*, const EventArgs&) { BackButton(); }

void MainMenuHandler::OnDestroy() {
  auto& s = statics(rt());
  // Only the registered menu clears the entry, so destroying a second one leaves the first
  // reachable.
  if (s.Instance.get() == this) s.Instance.Reset();
}

void MainMenuHandler::Start() {
  Runtime& r = rt();
  if (GameObject* p = At(Panels, ScreenIndex)) p->SetActive(true);

  // Must come before the loop, which reads this key back; otherwise mode 0 would show as locked on
  // a fresh install.
  r.prefs().SetInt(prefs::ModeLockedKey(0), 1);
  // Runs to the end of the longer list, since the two mode panels may hold different numbers of
  // buttons. A mode with no stored key reads 0 and is locked.
  for (size_t i = 0; i < ModeLock.size() || i < ModeLockRC.size(); ++i) {
    const bool unlocked = r.prefs().GetInt(prefs::ModeLockedKey(static_cast<int>(i)), 0) == 1;
    for (const auto* list : {&ModeLock, &ModeLockRC}) {
      if (i >= list->size()) continue;
      const Ref<Button>& b = (*list)[i];
      if (b) b->interactable = unlocked;
      SetChild(b, kModeLockChild, !unlocked);
    }
  }

  CoinTextUpdate();
  FireEvent("MainMenu_Scene");
  ModeActive();
  if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->ShowBanner();
  CloudInitializer* ci = CloudInitializer::instance(r);
  // Copied once here and replacing the value set in the scene. ModeButton and LevelToBack both
  // read this copy, so the way forward and the way back agree. Without the cloud service the
  // garage step is off.
  IsShowGaragePanel = ci && ci->IsUpgrationShown;
}

void MainMenuHandler::ChangePanelBtn(int index) {
  // Looked up before anything is hidden, so a bad index leaves the current panel on screen and
  // ScreenIndex unchanged.
  GameObject* next = At(Panels, index);
  if (!next) {
    rt().log().Warning("Dovra The menu has no panel " + std::to_string(index));
    return;
  }
  // Hiding comes before showing, so asking for the panel already on screen leaves it visible.
  if (GameObject* shown = At(Panels, ScreenIndex)) shown->SetActive(false);
  next->SetActive(true);
  ScreenIndex = index;
  PlayCue("Free");
}

void MainMenuHandler::CoinTextUpdate() {
  const std::string coins = std::to_string(rt().prefs().GetInt(prefs::kCoinSave, 0));
  for (const Ref<Text>& t : CoinBarText)
    if (t) t->text = coins;
}

void MainMenuHandler::ModeActive() {
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  // Remote values are read only once the cloud service has initialised; until then the ordinary
  // panel is used.
  if (!ci || !ci->cloudInitialized) {
    SetActive(Mode, true);
    return;
  }
  if (RemoteBool(r, remote_keys::kModePanelSecondFreeMode))
    SetActive(ModeRC, true);
  else
    SetActive(Mode, true);
}

void MainMenuHandler::SetModeMarker(int mode, bool shown) {
  // Out-of-range modes come back from At as null and are skipped, so a panel with fewer buttons
  // than modes is accepted.
  if (Button* b = At(ModeLock, mode)) SetChild(b, kModeMarkerChild, shown);
  if (Button* b = At(ModeLockRC, mode)) SetChild(b, kModeMarkerChild, false);
}

// Stores the mode, moves the marker and picks the next panel. Modes 0 to 2 go to the level grid
// and mode 3 straight to loading, unless the garage step comes first. Index 1 gives CloudMode 2
// and the event "Select_Mode_NO_2".
void MainMenuHandler::ModeButton(int index) {
  Runtime& r = rt();
  if (index < 0 || index > 3) {
    r.log().Warning("Dovra No mode " + std::to_string(index));
    return;
  }
  auto& s = statics(r);
  CloudMode = index + 1;
  AdShowButton("Mode_Button");
  // Needs the previous SelectMode to clear the old marker, so it must run before the new mode is
  // stored.
  SetModeMarker(s.SelectMode, false);

  if (index == 3) {
    // Stored ahead of the common assignment below so that the mode is already 3 when the loading
    // sequence starts.
    s.SelectMode = 3;
    if (IsShowGaragePanel) {
      ChangePanelBtn(kGaragePanel);
    } else {
      ChangePanelBtn(kLoadingPanel);
      StartLoading(3);
    }
  } else {
    ChangePanelBtn(IsShowGaragePanel ? kGaragePanel : kLevelPanel);
  }

  s.SelectMode = index;
  SetModeMarker(index, true);
  RefreshLevelGrid();
  PlayCue("Level");
  FireEvent("Select_Mode_NO_" + std::to_string(CloudMode));
}

// Rebuilds the grid for SelectMode, so that must be set first. With 10 buttons and a stored value
// of 3, buttons 0 to 3 are open, 4 to 9 are locked and button 3 gets the highlight. With 12
// stored, all ten are open and button 9 gets it.
void MainMenuHandler::RefreshLevelGrid() {
  const int32_t unlocked = rt().prefs().GetInt(prefs::LevelLockedKey(statics(rt()).SelectMode), 0);
  GlowIndex = 0;
  // Clears every highlight first, because the previous mode may have lit a different button.
  for (const Ref<Button>& b : LevelButtons) SetChild(b, kLevelGlowChild, false);
  // Level 0 is opened whatever is stored, so a mode with no progress still has a playable level.
  if (Button* first = At(LevelButtons, 0)) {
    first->interactable = true;
    SetChild(first, kLevelLockChild, false);
  }
  for (int i = 1; i < static_cast<int>(LevelButtons.size()); ++i) {
    const Ref<Button>& b = LevelButtons[static_cast<size_t>(i)];
    const bool open = i <= unlocked;
    if (b) b->interactable = open;
    SetChild(b, kLevelLockChild, !open);
    if (open) GlowIndex = i;
  }
  if (Button* glow = At(LevelButtons, GlowIndex)) SetChild(glow, kLevelGlowChild, true);
}

// Continues the launch that ModeButton paused at the garage, using the mode it stored: free mode
// has no level to choose and goes straight to loading.
void MainMenuHandler::DroneSelectButton() {
  const int mode = statics(rt()).SelectMode;
  if (mode != 3) {
    ChangePanelBtn(kLevelPanel);
  } else {
    ChangePanelBtn(kLoadingPanel);
    StartLoading(3);
  }
}

void MainMenuHandler::LevelToBack() { ChangePanelBtn(IsShowGaragePanel ? kGaragePanel : kModePanel); }

void MainMenuHandler::LevelButton(int index) {
  auto& s = statics(rt());
  // An empty grid still accepts index 0, since the limit is at least 1; with 10 buttons the range
  // is 0 to 9.
  if (index < 0 || index >= static_cast<int>(std::max<size_t>(LevelButtons.size(), 1))) {
    rt().log().Warning("Dovra No level button " + std::to_string(index));
    return;
  }
  if (Button* b = At(LevelButtons, index); b && !b->interactable) {
    rt().log().Warning("Dovra Level " + std::to_string(index + 1) + " is locked");
    return;
  }
  ChangePanelBtn(kLoadingPanel);
  // Stored before the sequence starts, so the gameplay scene finds the chosen level.
  s.SelectLevel = index;
  StartLoading(s.SelectMode);
  PlayCue("Level");
  AdShowButton("Level_Button");
  CloudLevelIndex = index + 1;
  // With CloudMode 2 and index 4 the name is "Select_Mode_2Level_NO_5".
  FireEvent("Select_Mode_" + std::to_string(CloudMode) + "Level_NO_" + std::to_string(CloudLevelIndex));
}

void MainMenuHandler::StartLoading(int mode) { StartCoroutine(Loading(mode)); }

// Fills the bar one step per frame, then hands over to SceneLoad. With totalTime 5, 1.25 s of game
// time gives a fill of 0.25 and "25%". A totalTime of 0 or less skips the loop and goes straight
// to the full bar.
Co MainMenuHandler::Loading(int mode) {
  if (percentText) percentText->text = "0%";
  currentTime = 0.0f;
  while (currentTime < totalTime) {
    currentTime += rt().time().deltaTime;
    const float progress = totalTime > 0.0f ? currentTime / totalTime : 1.0f;
    // The last step usually overshoots, for example 5.01 / 5 = 1.002, so both the fill and the
    // percentage are capped.
    if (fillImage) fillImage->fillAmount = std::min(progress, 1.0f);
    const int percent = std::min(100, RoundToIntHalfEven(static_cast<double>(progress) * 100.0));
    if (percentText) percentText->text = std::to_string(percent) + "%";
    co_await NextFrame();
  }
  if (fillImage) fillImage->fillAmount = 1.0f;
  if (percentText) percentText->text = "100%";
  SceneLoad(mode);
}

// Maps a mode to its scene; free mode also depends on the stored map, 0 or 1. Anything else leaves
// `scene` null, which ends in a warning with the menu still loaded.
void MainMenuHandler::SceneLoad(int index) {
  Runtime& r = rt();
  const char* scene = nullptr;
  switch (index) {
    case 0: scene = "GamePlayScene"; break;
    case 1: scene = "GamePlayScene2"; break;
    case 2: scene = "GamePlayScene3"; break;
    case 3: {
      const int32_t map = r.prefs().GetInt(prefs::kFreeMode);
      if (map == 0) scene = "FreeMode1";
      else if (map == 1) scene = "FreeMode2";
      break;
    }
    default: break;
  }
  if (!scene) {
    r.log().Warning("Dovra No scene for mode " + std::to_string(index));
    return;
  }
  StartCoroutine(LoadSceneAsync(r, scene));
}

Co MainMenuHandler::LoadSceneAsync(Runtime& rt, std::string sceneName) {
  // Passes on the level controller's coroutine instead of wrapping it in another one.
  return GameManager::LoadSceneAsync(rt, std::move(sceneName));
}

void MainMenuHandler::ExitGameButton() { rt().Get<Device>().Quit(); }

void MainMenuHandler::URLButtons(const std::string& name) {
  std::string url;
  if (name == "Policy") url = PolicyUrl;
  else if (name == "RateUs") url = StorePageUrl(StoreDetailsUrl, PackageId);
  else if (name == "MoreGames") url = MoreGamesUrl;
  else return;
  rt().Get<Device>().OpenURL(url);
}

// Finds the button's remote key in the table and shows the interstitial if that value is true. A
// name not in the table, or a cloud service that is not ready, shows nothing.
void MainMenuHandler::AdShowButton(const std::string& button) {
  Runtime& r = rt();
  CloudInitializer* ci = CloudInitializer::instance(r);
  if (!ci || !ci->cloudInitialized) return;
  static constexpr std::pair<const char*, const char*> kKeys[] = {
      {"Play_Button", remote_keys::kPlayButtonIsAd},   {"Mode_Button", remote_keys::kModeButtonIsAd},
      {"Level_Button", remote_keys::kLevelButtonIsAd}, {"Save_Setting", remote_keys::kSaveSettingIsAd},
      {"Exit_Button", remote_keys::kExitButtonIsAd},
  };
  for (const auto& [name, key] : kKeys) {
    if (button != name) continue;
    if (RemoteBool(r, key))
      if (AdManagerMediation* ads = AdManagerMediation::Instance(r)) ads->ShowInterstitial();
    return;
  }
}

void MainMenuHandler::CloudEvent(const std::string& name) { FireEvent(name); }

void MainMenuHandler::WatchAd_GetCoin() {
  Runtime& r = rt();
  if (!CloudInitializer::instance(r)) return;
  FireEvent("RWD_MainMenu_WatchAd_GetCoin_Button");
  AdManagerMediation* ads = AdManagerMediation::Instance(r);
  if (!ads) return;
  // The callback can run long after this call, so it holds a Ref and checks it instead of keeping
  // a bare `this`.
  ads->ShowRewardedAds([self = Ref<MainMenuHandler>(this)] {
    MainMenuHandler* m = self.get();
    if (!m) return;  // the menu was left while the advertisement was on screen
    // Credited before CoinTextUpdate, which reads the balance back from the store.
    prefs::AddCoins(m->rt().prefs(), kCoinRewardAmount);
    m->CoinTextUpdate();
    SetActive(m->CoinReward, true);
  });
}

// Follows the launch path in reverse. From the level grid the garage comes next if that step is
// on, otherwise mode selection; settings, links and exit return to the first panel.
void MainMenuHandler::BackButton() {
  switch (ScreenIndex) {
    case kFirstPanel: ChangePanelBtn(kExitPanel); break;
    case kModePanel: ChangePanelBtn(kFirstPanel); break;
    case kLevelPanel: LevelToBack(); break;
    case kGaragePanel: ChangePanelBtn(kModePanel); break;
    case kLoadingPanel: break;  // the load is under way
    default: ChangePanelBtn(kFirstPanel); break;
  }
}

void MainMenuHandler::FireEvent(const std::string& name) {
  if (CloudInitializer* ci = CloudInitializer::instance(rt())) ci->FireEvent(name);
}

void MainMenuHandler::PlayCue(const char* cue) {
  if (SoundManager* sound = SoundManager::instance(rt())) sound->ButtonSound(cue);
}

}  // namespace dovra
