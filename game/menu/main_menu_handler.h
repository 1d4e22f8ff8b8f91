#pragma once
// MainMenuHandler: the main menu. One full-screen panel of `Panels` is visible at a time:
//
//   0 first panel (shown when the scene starts)   1 mode selection   2 level grid
//   3 settings   4 links   5 exit   6 loading (bar and percentage)   7 garage
//
// The menu writes "ModeLocked0" = 1 on every start (mode 0 is always open), shows the mode
// buttons locked or open from "ModeLocked" + mode, the level grid of the chosen mode from
// "LevelLocked" + mode with the highest open level highlighted, and the coin balance in every
// `CoinBarText`. A launch goes panel 0 -> 1 (mode) -> [7, garage, when the garage step is on]
// -> 2 (level; free mode skips it) -> 6 (loading bar, game time) -> the gameplay scene.
//
// Each mode button has child 1 = lock icon and child 2 = selection marker; each level button
// has child 1 = highlight and child 3 = lock icon.
//
// Its statics carry the chosen mode and level into the gameplay scene and keep their values for
// the whole run (the level controller moves them on after a win).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Button;
class Image;
class Runtime;
class Text;

// The highest level index a mode can be asked for; the game's own levels are far below it.
inline constexpr int32_t kMaxLevelIndex = 9999;

class MainMenuHandler : public Component {
 public:
  struct Statics {
    Ref<MainMenuHandler> Instance;  // the registered menu controller
    int32_t SelectMode = 0;   // mode index: 0..2 level modes, 3 free mode
    int32_t SelectLevel = 0;  // 0-based level index within the mode
  };
  static Statics& statics(Runtime& rt);
  static MainMenuHandler* Instance(Runtime& rt);

  std::vector<Ref<GameObject>> Panels;  // the menu's screens, by the indices above
  std::vector<Ref<Text>> CoinBarText;   // every place that shows the coin balance
  bool IsShowGaragePanel = false;       // the garage step is on (remote is_show_garage_panel)
  int32_t ScreenIndex = 0;              // the visible panel
  std::vector<Ref<Button>> ModeLock;    // mode buttons of the ordinary mode panel, by mode 0..3
  std::vector<Ref<Button>> ModeLockRC;  // the same on the alternative mode panel
  Ref<GameObject> Mode;                 // the ordinary mode panel
  Ref<GameObject> ModeRC;               // the alternative mode panel
  int32_t CloudMode = 0;                // chosen mode + 1, for event names
  std::vector<Ref<Button>> LevelButtons;  // level grid, by level index
  int32_t CloudLevelIndex = 0;          // chosen level + 1, for event names
  int32_t GlowIndex = 0;                // level button that carries the highlight
  Ref<Image> fillImage;                 // loading bar
  Ref<Text> percentText;                // loading percentage
  float totalTime = 5.0f;               // loading bar, seconds of game time
  float currentTime = 0.0f;             // elapsed loading time
  Ref<GameObject> CoinReward;           // shown after the coin reward

  // Addresses of the pages URLButtons opens (settings of the scene).
  std::string PolicyUrl;         // "Policy": the publisher's privacy-policy page
  std::string StoreDetailsUrl;   // "RateUs": the store's app-details address ...
  std::string PackageId;         // ... with id = this app's package identifier
  std::string MoreGamesUrl;      // "MoreGames": the store's search for the publisher's games

  // Hides the visible panel, shows Panels[index] and plays "Free". An index outside the list
  // is refused with a warning.
  void ChangePanelBtn(int index);
  // Writes the stored balance into every coin text.
  void CoinTextUpdate();
  // Shows the ordinary or, when the remote values ask for it, the alternative mode panel.
  void ModeActive();
  // A mode (0..3) was chosen.
  void ModeButton(int index);
  // The garage's continue button.
  void DroneSelectButton();
  // Back from the level grid.
  void LevelToBack();
  // A level (0-based) was chosen: the loading panel and its sequence.
  void LevelButton(int index);
  // Loads the gameplay scene of mode `index`; "FreeMode" other than 0 or 1 loads nothing.
  void SceneLoad(int index);
  // Loads a scene asynchronously and waits until it is done.
  static Co LoadSceneAsync(Runtime& rt, std::string sceneName);
  void ExitGameButton();
  // "Policy", "RateUs", "MoreGames"; other names do nothing.
  void URLButtons(const std::string& name);
  // An interstitial on a button when its remote key says so ("Play_Button", "Mode_Button",
  // "Level_Button", "Save_Setting", "Exit_Button").
  void AdShowButton(const std::string& button);
  // Fires an analytics event named in the scene.
  void CloudEvent(const std::string& name);
  // 500 coins for a rewarded advertisement.
  void WatchAd_GetCoin();
  // The phone's back button (Escape on a desktop; Input::onBackButton calls it): one panel
  // back, the first panel asks whether to exit, the loading panel stays.
  void BackButton();

  static constexpr int32_t kCoinRewardAmount = 500;
  static constexpr int kFirstPanel = 0, kModePanel = 1, kLevelPanel = 2, kSettingsPanel = 3, kLinksPanel = 4,
                       kExitPanel = 5, kLoadingPanel = 6, kGaragePanel = 7;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnBack(Component* sender, const EventArgs& args);
  void RefreshLevelGrid();
  void SetModeMarker(int mode, bool shown);
  Co Loading(int mode);
  void StartLoading(int mode);
  void FireEvent(const std::string& name);
  void PlayCue(const char* cue);
};

}  // namespace dovra
