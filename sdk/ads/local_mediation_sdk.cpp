/*
 * Plays the ad SDK's part for the game: a load becomes a delayed fill or failure, a show puts an
 * ad on the shared screen, and the player's action there comes back as notifications. LoadAd and
 * LoadAdView both go through StartLoad; they differ in where the result is kept, units_ for
 * full-screen ads and views_ for views. Results of loads and shows are posted through Later, while
 * OnScreenAction and ClickAdView raise theirs directly. Loads can fill only once InitializeSdk's
 * posted work has run.
 */
#include "sdk/ads/local_mediation_sdk.h"

#include <utility>

namespace dovra::mediation {

namespace {
// The SDK's own names of its formats, as impressions carry them.
const char* SdkFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::AppOpen: return "APPOPEN";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::Mrec: return "MREC";
  }
  return "";
}
constexpr int kNoFillCode = 204;
// Every display failure carries this code, so the message alone tells an empty unit from a busy
// screen or a configured failure.
constexpr int kNotReadyCode = -24;
}  // namespace

const char* FormatKey(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app_open";
    case AdFormat::Banner: return "banner";
    case AdFormat::Mrec: return "mrec";
  }
  return "";
}

LocalMediationSdk::LocalMediationSdk(MainThreadDispatcher& dispatcher, ads::LocalAdScreen& screen, ads::AdTraceObserver trace)
    : dispatcher_(dispatcher), screen_(screen), trace_(std::move(trace)) {}

LocalMediationSdk::~LocalMediationSdk() {
  *alive_ = false;
  // The screen's callback holds a raw this, so our ad must not outlive the SDK there. The name
  // check leaves another SDK's ad on the shared screen alone.
  if (const ads::ScreenAd* ad = screen_.Current(); ad && ad->sdk == "mediation") screen_.Dismiss();
}

void LocalMediationSdk::Later(std::function<void()> fn, double delay) {
  // The posted work usually captures a raw this. The weak token turns it into a no-op when the SDK
  // is destroyed before the dispatcher gets to it.
  dispatcher_.Post(delay, [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

std::string LocalMediationSdk::KeyOf(AdFormat format, const std::string& unit) const {
  // With resume unit "r1", an interstitial "r1" reads "resume_interstitial", but a rewarded "r1"
  // still reads "rewarded". While no resume unit is set, even an empty unit id keeps the plain
  // key.
  if (format == AdFormat::Interstitial && !resumeUnit_.empty() && unit == resumeUnit_) return "resume_interstitial";
  return FormatKey(format);
}

const ads::LocalFormatConfig& LocalMediationSdk::SettingsOf(AdFormat format, const std::string& unit) const {
  return config_.Format(KeyOf(format, unit));
}

AdInfo LocalMediationSdk::InfoOf(AdFormat format, const std::string& unit) const {
  // Settings are read at the time of the notification, so a SetConfig between load and show
  // changes the revenue reported.
  const ads::LocalFormatConfig& s = SettingsOf(format, unit);
  return AdInfo{unit, SdkFormatName(format), s.network, s.placement, s.revenue};
}

void LocalMediationSdk::Trace(const std::string& call, AdFormat format, const std::string& unit) {
  if (trace_) trace_({"mediation", call, KeyOf(format, unit), unit, std::nullopt, ""});
}

void LocalMediationSdk::InitializeSdk() {
  if (trace_) trace_({"mediation", "initialize", "", "", std::nullopt, ""});
  // With initNever, initializing_ stays false, so a call after a new SetConfig can still start
  // initialization.
  if (initialized_ || initializing_ || config_.initNever) return;
  initializing_ = true;
  Later([this] {
    initializing_ = false;
    // Set before the notification, so that its handlers can start loads that fill.
    initialized_ = true;
    if (trace_) trace_({"mediation", "initialized", "", "", std::nullopt, ""});
    OnSdkInitialized.Raise();
  }, config_.initDelay);
}

void LocalMediationSdk::ShowMediationDebugger() { debuggerShown_ = true; }

void LocalMediationSdk::StartLoad(AdFormat format, const std::string& unit, std::function<void(bool)> done) {
  const std::string key = KeyOf(format, unit);
  // The count starts at 0 and belongs to the settings key, so two units sharing "rewarded" draw
  // loads 0 and 1 of one sequence. Loads made before initialization use up numbers too.
  const int n = loadsByKey_[key]++;
  const ads::LocalFormatConfig& s = SettingsOf(format, unit);
  // The outcome is fixed when the load starts: one begun before initialization fails even if
  // initialization finishes during its delay.
  const bool fills = initialized_ && s.Fills(n);
  const std::string error = initialized_ ? s.error : "SDK not initialized";
  Later([this, format, unit, fills, error, done = std::move(done)] {
    if (fills) {
      Trace("loaded", format, unit);
      // State is updated before the notification: an OnAdLoaded handler already finds the ad
      // ready, and an OnAdLoadFailed handler can retry without being ignored as still loading.
      done(true);
      Events(format).OnAdLoaded.Raise(unit, InfoOf(format, unit));
    } else {
      Trace("load_failed", format, unit);
      done(false);
      Events(format).OnAdLoadFailed.Raise(unit, ErrorInfo{kNoFillCode, error});
    }
  }, s.loadDelay);
}

void LocalMediationSdk::LoadAd(AdFormat format, const std::string& adUnitId) {
  Trace("load", format, adUnitId);
  Unit& u = units_[{format, adUnitId}];
  if (u.loading || u.loaded) return;
  u.loading = true;
  StartLoad(format, adUnitId, [this, format, adUnitId](bool filled) {
    Unit& v = units_[{format, adUnitId}];
    v.loading = false;
    v.loaded = filled;
  });
}

bool LocalMediationSdk::IsAdReady(AdFormat format, const std::string& adUnitId) const {
  auto it = units_.find({format, adUnitId});
  return initialized_ && it != units_.end() && it->second.loaded;
}

void LocalMediationSdk::ShowAd(AdFormat format, const std::string& adUnitId, const std::string&, const std::string&) {
  Trace("show", format, adUnitId);
  const bool ready = IsAdReady(format, adUnitId);
  const ads::LocalFormatConfig& s = SettingsOf(format, adUnitId);
  auto failLater = [this, format, adUnitId](std::string why) {
    Later([this, format, adUnitId, why] {
      Trace("display_failed", format, adUnitId);
      Events(format).OnAdDisplayFailed.Raise(adUnitId, ErrorInfo{kNotReadyCode, why}, InfoOf(format, adUnitId));
    });
  };
  if (!ready) return failLater("No ad is ready to show");
  // Cleared before the remaining checks, so a configured failure or a busy screen also uses up the
  // ad and the unit needs a new load.
  units_[{format, adUnitId}].loaded = false;  // an ad is shown once
  if (s.showFails) return failLater("The ad failed to display");
  ads::ScreenAd ad{"mediation", KeyOf(format, adUnitId), adUnitId, format == AdFormat::Rewarded, false};
  if (!screen_.Present(ad, [this, format, adUnitId](ads::ScreenAction a) { OnScreenAction(format, adUnitId, a); }))
    return failLater("Another ad is on screen");
  Later([this, format, adUnitId] {
    Trace("displayed", format, adUnitId);
    Events(format).OnAdDisplayed.Raise(adUnitId, InfoOf(format, adUnitId));
    Paid(format, adUnitId);
  });
}

void LocalMediationSdk::Paid(AdFormat format, const std::string& unit) {
  const AdInfo info = InfoOf(format, unit);
  if (trace_) trace_({"mediation", "revenue", KeyOf(format, unit), unit, info.Revenue, "USD"});
  Events(format).OnAdRevenuePaid.Raise(unit, info);
}

void LocalMediationSdk::PayIfShown(AdFormat format, const std::string& unit) {
  // Checked again when the posted turn runs: a view shown and then hidden or destroyed before that
  // turn pays nothing.
  auto it = views_.find({format, unit});
  if (it != views_.end() && it->second.loaded && it->second.shown) Paid(format, unit);
}

void LocalMediationSdk::OnScreenAction(AdFormat format, const std::string& unit, ads::ScreenAction action) {
  const AdInfo info = InfoOf(format, unit);
  switch (action) {
    case ads::ScreenAction::Close:
      // The screen is freed before OnAdHidden, so a handler can present the next ad at once.
      // Reward and Click leave the ad up.
      screen_.Dismiss();
      Trace("hidden", format, unit);
      Events(format).OnAdHidden.Raise(unit, info);
      break;
    case ads::ScreenAction::Reward:
      screen_.MarkRewardEarned();
      Trace("reward", format, unit);
      Events(format).OnAdReceivedReward.Raise(unit, Reward{"coins", 1}, info);
      break;
    case ads::ScreenAction::Click:
      Trace("clicked", format, unit);
      Events(format).OnAdClicked.Raise(unit, info);
      break;
    case ads::ScreenAction::Fail:
      screen_.Dismiss();
      Trace("display_failed", format, unit);
      Events(format).OnAdDisplayFailed.Raise(unit, ErrorInfo{kNotReadyCode, "The ad failed to display"}, info);
      break;
  }
}

void LocalMediationSdk::CreateAdView(AdFormat format, const std::string& adUnitId, AdViewPosition position) {
  Trace("create", format, adUnitId);
  // Creating a unit's view again resets it to hidden, unloaded and not adaptive, so extra
  // parameters must be set after this call.
  views_[{format, adUnitId}] = View{position, false, false, false};
}

void LocalMediationSdk::SetAdViewExtraParameter(AdFormat format, const std::string& adUnitId, const std::string& key,
                                                const std::string& value) {
  auto it = views_.find({format, adUnitId});
  if (it != views_.end() && key == "adaptive_banner") it->second.adaptive = value == "true";
}

void LocalMediationSdk::LoadAdView(AdFormat format, const std::string& adUnitId) {
  Trace("load", format, adUnitId);
  if (!views_.count({format, adUnitId})) return;
  StartLoad(format, adUnitId, [this, format, adUnitId](bool filled) {
    auto it = views_.find({format, adUnitId});
    // The view may have been destroyed during the delay; it is not recreated here.
    if (it == views_.end()) return;
    const bool wasLoaded = it->second.loaded;
    it->second.loaded = it->second.loaded || filled;  // a failed refresh keeps the ad it shows
    // Posted because this runs before OnAdLoaded is raised, so revenue follows it. A refresh of a
    // loaded view adds no payment.
    if (filled && !wasLoaded && it->second.shown) Later([this, format, adUnitId] { PayIfShown(format, adUnitId); });
  });
}

bool LocalMediationSdk::ClickAdView(AdFormat format, const std::string& adUnitId) {
  auto it = views_.find({format, adUnitId});
  if (it == views_.end() || !it->second.loaded || !it->second.shown) return false;
  Trace("clicked", format, adUnitId);
  Events(format).OnAdClicked.Raise(adUnitId, InfoOf(format, adUnitId));
  return true;
}

void LocalMediationSdk::ShowAdView(AdFormat format, const std::string& adUnitId) {
  Trace("show", format, adUnitId);
  auto it = views_.find({format, adUnitId});
  // Showing a view already on screen is no new impression, but hiding it and showing it again
  // later is. A view not loaded yet is paid for by LoadAdView when it fills.
  if (it == views_.end() || it->second.shown) return;
  it->second.shown = true;
  if (it->second.loaded) Later([this, format, adUnitId] { PayIfShown(format, adUnitId); });
}

void LocalMediationSdk::HideAdView(AdFormat format, const std::string& adUnitId) {
  Trace("hide", format, adUnitId);
  if (auto it = views_.find({format, adUnitId}); it != views_.end()) it->second.shown = false;
}

void LocalMediationSdk::DestroyAdView(AdFormat format, const std::string& adUnitId) {
  Trace("destroy", format, adUnitId);
  views_.erase({format, adUnitId});
}

}  // namespace dovra::mediation
