#pragma once
// The phone's screen as the ad stand-ins see it: at most one full-screen ad (interstitial,
// rewarded, app-open, of either SDK) is on it at a time, and it stays there until the player
// acts on it. The player is a scenario's `ad` step or the desktop game's test-ad panel:
// close it, earn a rewarded ad's reward, click it, or have it fail to display.
#include <functional>
#include <optional>
#include <string>

namespace dovra::ads {

enum class ScreenAction { Close, Reward, Click, Fail };

// "close", "reward", "click", "fail"; empty for another text.
std::optional<ScreenAction> ScreenActionFromName(const std::string& name);

struct ScreenAd {
  std::string sdk;     // "mediation" or "direct"
  std::string format;  // "interstitial", "rewarded", "app_open", "resume_interstitial"
  std::string unit;
  bool rewarded = false;
  bool rewardEarned = false;
};

class LocalAdScreen {
 public:
  // The ad on screen, or null.
  const ScreenAd* Current() const { return current_ ? &*current_ : nullptr; }

  // Puts an ad on screen; `act` carries out the player's actions on it (its SDK's
  // notifications). False when another ad is on screen already.
  bool Present(ScreenAd ad, std::function<void(ScreenAction)> act);
  // Takes the ad off the screen (its SDK, on close or failure).
  void Dismiss() { current_.reset(), act_ = {}; }
  void MarkRewardEarned() {
    if (current_) current_->rewardEarned = true;
  }

  // The player's action on the ad on screen. False when none is on screen, or for a reward
  // on an ad that gives none. A second reward on the same ad is accepted and pays nothing.
  bool Act(ScreenAction action);

 private:
  std::optional<ScreenAd> current_;
  std::function<void(ScreenAction)> act_;
};

}  // namespace dovra::ads
