#pragma once
// Rate_Us: the rate-the-game prompt of the gameplay scenes, opened by the level controller after
// enough wins. One to five stars store "ShowRating" = 1 (the prompt is never offered again),
// show the thanks panel, and 0.5 s later send four or five stars to this app's store page and
// answer one to three stars with the level controller's level-completion interstitial; the
// thanks panel hides 2 s after that. The later button only marks the next return to the
// foreground as coming from the game itself and shows the thanks panel for 2 s. Waits are in
// game time.
//
// The component belongs on an object that stays active while the prompt is hidden (its
// sequences stop with its object).
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class Button;

class Rate_Us : public Component {
 public:
  Ref<GameObject> ratePanel;        // the prompt
  Ref<GameObject> thanksPanel;      // the thank-you panel
  Ref<GameObject> laterButton;
  std::vector<Ref<Button>> starButtons;  // one to five stars
  std::string StoreDetailsUrl;      // the store's app-details address (a setting of the scene)
  std::string PackageId;            // this app's package identifier

  // 1..5; other counts are refused with a warning.
  void OnStarClicked(int starCount);
  void OnLaterClicked();

  static constexpr double kBeforeAnswer = 0.5;  // s of game time
  static constexpr double kThanksShown = 2.0;   // s of game time

 private:
  Co Rated(int starCount);
  Co Later();
  void FireEvent(const std::string& name);
};

}  // namespace dovra
