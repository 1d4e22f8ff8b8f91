/*
 * Holds the one full-screen ad on screen and passes the player's action to the handler given with
 * it; acting never removes the ad by itself, so that handler has to call Dismiss.
 */
#include "sdk/ads/local_ad_screen.h"

#include <utility>

namespace dovra::ads {

std::optional<ScreenAction> ScreenActionFromName(const std::string& name) {
  if (name == "close") return ScreenAction::Close;
  if (name == "reward") return ScreenAction::Reward;
  if (name == "click") return ScreenAction::Click;
  if (name == "fail") return ScreenAction::Fail;
  return std::nullopt;
}

bool LocalAdScreen::Present(ScreenAd ad, std::function<void(ScreenAction)> act) {
  // A refused ad leaves the current one and its handler untouched.
  if (current_) return false;
  current_ = std::move(ad);
  act_ = std::move(act);
  return true;
}

bool LocalAdScreen::Act(ScreenAction action) {
  if (!current_) return false;
  if (action == ScreenAction::Reward && !current_->rewarded) return false;
  if (action == ScreenAction::Reward && current_->rewardEarned) return true;
  auto act = act_;  // the handler may dismiss the ad (and with it act_)
  if (act) act(action);
  return true;
}

}  // namespace dovra::ads
