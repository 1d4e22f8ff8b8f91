/*
 * Plays the direct ad SDK inside the process: loads, shows and payments are answered from the
 * configured settings and reported through the dispatcher. Until Initialize has completed, each
 * load fails. A filled Load hands out a LocalFullScreenAd, whose Show puts it on the shared
 * screen; the player's actions come back through its Act and go out as the ad's signals. Banner
 * views do not use that screen, and the SDK keeps only weak pointers to them for listing and
 * clicking. Ad objects and the SDK share one Shared block, whose alive flag stops queued work
 * after the SDK is destroyed.
 */
#include "sdk/ads/local_direct_sdk.h"

#include <thread>
#include <utility>

namespace dovra::direct {

namespace {
constexpr int kNoFillCode = 3;
constexpr int kShowFailCode = 1;
}  // namespace

const char* FormatKey(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::ResumeInterstitial: return "resume_interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "app_open";
    case AdFormat::Banner: return "banner";
    case AdFormat::BigBanner: return "big_banner";
  }
  return "";
}

// The stand-in's dispatcher, screen and trace, shared with its ad objects, which the game may
// keep after the SDK is gone (they then do nothing more).
struct LocalDirectSdk::Shared {
  MainThreadDispatcher& dispatcher;
  // Held by reference: the screen must outlive the SDK, whose destructor still reads it.
  ads::LocalAdScreen& screen;
  ads::AdTraceObserver trace;
  bool alive = true;

  void Trace(const std::string& call, AdFormat f, const std::string& unit) {
    if (trace) trace({"direct", call, FormatKey(f), unit, std::nullopt, ""});
  }
  // Posts work that is dropped if the SDK is gone by the time it runs. The alive test is needed
  // besides the weak pointer, because many of the posted functions hold Shared themselves and so
  // keep it from expiring. It also lets the SDK's own functions capture a plain this.
  void Later(const std::shared_ptr<Shared>& self, std::function<void()> fn, double delay = 0.0) {
    dispatcher.Post(delay, [weak = std::weak_ptr<Shared>(self), fn = std::move(fn)] {
      if (auto s = weak.lock(); s && s->alive) fn();
    });
  }
};

namespace {

class LocalFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
 public:
  LocalFullScreenAd(std::shared_ptr<LocalDirectSdk::Shared> shared, AdFormat format, std::string unit,
                    ads::LocalFormatConfig settings)
      : shared_(std::move(shared)), format_(format), unit_(std::move(unit)), settings_(std::move(settings)) {}

  const std::string& AdUnitId() const override { return unit_; }
  AdFormat Format() const override { return format_; }
  std::string ResponseInfo() const override {
    return "{ \"ResponseId\": \"stand-in\", \"MediationAdapterClassName\": \"" + settings_.network + "\" }";
  }
  bool CanShowAd() const override { return !used_ && !destroyed_; }

  void Show(std::function<void(const Reward&)> onReward) override {
    auto s = shared_;
    if (!s->alive) return;
    s->Trace("show", format_, unit_);
    // Captured by the posted functions and the screen's handler, so the ad outlives a game that
    // drops its pointer before the notifications arrive.
    auto self = shared_from_this();
    auto fail = [this, s, self](std::string why) {
      s->Later(s, [this, s, self, why] {
        s->Trace("display_failed", format_, unit_);
        OnAdFullScreenContentFailed.Raise(AdError{kShowFailCode, why});
      });
    };
    if (!CanShowAd()) return fail("The ad has already been shown or destroyed");
    // Set before the ways to fail below, so a failed attempt also uses up the ad and the game has
    // to load another.
    used_ = true;
    if (settings_.showFails) return fail("The ad failed to display");
    onReward_ = std::move(onReward);
    ads::ScreenAd ad{"direct", FormatKey(format_), unit_, format_ == AdFormat::Rewarded, false};
    // The screen's copy of this handler owns a reference to the ad until Dismiss clears it.
    if (!s->screen.Present(ad, [this, self](ads::ScreenAction a) { Act(a); })) return fail("Another ad is on screen");
    s->Later(s, [this, s, self] {
      // The order is fixed: opened, then the impression, then the paid value, with the revenue
      // record traced just before the game hears of it.
      s->Trace("displayed", format_, unit_);
      OnAdFullScreenContentOpened.Raise();
      OnAdImpressionRecorded.Raise();
      if (s->trace) s->trace({"direct", "revenue", FormatKey(format_), unit_, static_cast<double>(settings_.revenueMicros), settings_.currency});
      OnAdPaid.Raise(AdValue{settings_.revenueMicros, settings_.currency, 3});
    });
  }

  void Destroy() override {
    if (destroyed_) return;
    // Blocks later shows only; an ad already on screen stays there until the player acts on it.
    destroyed_ = true;
    shared_->Trace("destroy", format_, unit_);
  }

 private:
  void Act(ads::ScreenAction a) {
    auto s = shared_;
    switch (a) {
      case ads::ScreenAction::Close:
        // Dismissed before the signal is raised, so a handler of the closed event can show another
        // ad at once. This drops the screen's reference to the ad, but LocalAdScreen::Act runs a
        // copy of the handler that keeps the ad alive until it returns.
        s->screen.Dismiss();
        s->Trace("hidden", format_, unit_);
        OnAdFullScreenContentClosed.Raise();
        break;
      case ads::ScreenAction::Reward:
        // Marked before the callback, since this mark is what makes LocalAdScreen::Act swallow a
        // second reward.
        s->screen.MarkRewardEarned();
        s->Trace("reward", format_, unit_);
        // Emptied before it is called, so the callback can run once at most.
        if (auto r = std::exchange(onReward_, {})) r(Reward{"coins", 10});
        break;
      case ads::ScreenAction::Click:
        s->Trace("clicked", format_, unit_);
        OnAdClicked.Raise();
        break;
      case ads::ScreenAction::Fail:
        s->screen.Dismiss();
        s->Trace("display_failed", format_, unit_);
        OnAdFullScreenContentFailed.Raise(AdError{kShowFailCode, "The ad failed to display"});
        break;
    }
  }

  std::shared_ptr<LocalDirectSdk::Shared> shared_;
  AdFormat format_;
  std::string unit_;
  ads::LocalFormatConfig settings_;
  bool used_ = false, destroyed_ = false;
  std::function<void(const Reward&)> onReward_;
};

// A view whose load results come from nextFills_, a function that reaches into the SDK and its
// load counters. It may therefore be called only while the SDK is alive, which LoadAd checks
// first.
class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
 public:
  LocalBannerView(std::shared_ptr<LocalDirectSdk::Shared> shared, AdFormat format, std::string unit, AdSize size,
                  AdPosition position, ads::LocalFormatConfig settings, std::function<bool()> nextFills)
      : shared_(std::move(shared)), settings_(std::move(settings)), nextFills_(std::move(nextFills)) {
    state_.format = format;
    state_.unit = std::move(unit);
    state_.size = size;
    state_.position = position;
  }

  const LocalDirectSdk::BannerState& State() const { return state_; }
  const std::string& AdUnitId() const override { return state_.unit; }
  std::string ResponseInfo() const override {
    return state_.loaded ? "{ \"ResponseId\": \"stand-in\", \"MediationAdapterClassName\": \"" + settings_.network + "\" }"
                         : "null";
  }

  void LoadAd() override {
    auto s = shared_;
    if (!s->alive || destroyed_) return;
    s->Trace("load", state_.format, state_.unit);
    // Decided at the call and not on completion, so loads are numbered in the order they were
    // requested, whatever their delays.
    const bool fills = nextFills_();
    s->Later(s, [this, s, self = shared_from_this(), fills] {
      // A view destroyed during the delay reports neither success nor failure.
      if (destroyed_) return;
      if (fills) {
        // Taken before the flags change: a reload of a view that is already loaded and shown does
        // not pay again, while a load that completes after Hide does.
        const bool wasShown = state_.shown && state_.loaded;
        state_.loaded = true;
        state_.shown = true;  // a completed load puts the view on screen
        s->Trace("loaded", state_.format, state_.unit);
        OnBannerAdLoaded.Raise();
        // Tested again because the loaded handler just raised may have hidden or destroyed the
        // view.
        if (state_.shown && !wasShown && !destroyed_) Pay();
      } else {
        s->Trace("load_failed", state_.format, state_.unit);
        OnBannerAdLoadFailed.Raise(AdError{kNoFillCode, settings_.error});
      }
    }, settings_.loadDelay);
  }
  void Show() override {
    shared_->Trace("show", state_.format, state_.unit);
    if (state_.shown || destroyed_) return;
    state_.shown = true;
    // Without an ad in it the view is only marked as shown, and the payment is left to the load
    // that completes.
    if (state_.loaded)
      shared_->Later(shared_, [this, self = shared_from_this()] {
        // Hide or Destroy may have been called between the post and this run.
        if (state_.shown && !destroyed_) Pay();
      });
  }
  void Hide() override {
    shared_->Trace("hide", state_.format, state_.unit);
    // The loaded ad is kept, so a later Show pays without a new load.
    state_.shown = false;
  }
  void Destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    state_.shown = false;
    shared_->Trace("destroy", state_.format, state_.unit);
  }
  bool destroyed() const { return destroyed_; }

  bool Click() {
    if (destroyed_ || !state_.loaded || !state_.shown) return false;
    shared_->Trace("clicked", state_.format, state_.unit);
    OnAdClicked.Raise();
    return true;
  }

 private:
  // Reports one impression; LoadAd and Show call it when a loaded view comes onto the screen.
  void Pay() {
    if (shared_->trace)
      shared_->trace({"direct", "revenue", FormatKey(state_.format), state_.unit, static_cast<double>(settings_.revenueMicros),
                      settings_.currency});
    OnAdImpressionRecorded.Raise();
    OnAdPaid.Raise(AdValue{settings_.revenueMicros, settings_.currency, 3});
  }

  std::shared_ptr<LocalDirectSdk::Shared> shared_;
  LocalDirectSdk::BannerState state_;
  ads::LocalFormatConfig settings_;
  std::function<bool()> nextFills_;
  bool destroyed_ = false;
};

}  // namespace

LocalDirectSdk::LocalDirectSdk(MainThreadDispatcher& dispatcher, ads::LocalAdScreen& screen, ads::AdTraceObserver trace)
    : screen_(screen),
      shared_(std::make_shared<Shared>(Shared{dispatcher, screen, std::move(trace), true})) {}

LocalDirectSdk::~LocalDirectSdk() {
  shared_->alive = false;
  // An ad of this SDK must not stay on screen without it; one put there by the other SDK is left
  // alone.
  if (const ads::ScreenAd* ad = screen_.Current(); ad && ad->sdk == "direct") screen_.Dismiss();
}

void LocalDirectSdk::Initialize(std::function<void()> onComplete) {
  if (shared_->trace) shared_->trace({"direct", "initialize", "", "", std::nullopt, ""});
  if (config_.initNever) return;
  shared_->Later(shared_, [this, onComplete = std::move(onComplete)] {
    // Each call gets its own completion, but only the first to finish is traced. A call made after
    // that is posted with no delay, while one made during the wait takes the full init delay.
    const bool first = !initialized_;
    initialized_ = true;
    if (first && shared_->trace) shared_->trace({"direct", "initialized", "", "", std::nullopt, ""});
    if (onComplete) onComplete();
  }, initialized_ ? 0.0 : config_.initDelay);
}

void LocalDirectSdk::Load(AdFormat format, const std::string& adUnitId, LoadCallback done) {
  shared_->Trace("load", format, adUnitId);
  const std::string key = FormatKey(format);
  const ads::LocalFormatConfig settings = config_.Format(key);
  // The counter moves only when the SDK is initialized, because && stops early. With fail_times 1,
  // a load before initialization fails without being counted, the next one is load 0 and fails,
  // and the one after is load 1 and fills. Loads are counted per format, across all its units.
  const bool fills = initialized_ && settings.Fills(loadsByKey_[key]++);
  const std::string error = initialized_ ? settings.error : "The SDK is not initialized";
  shared_->Later(shared_, [this, format, adUnitId, settings, fills, error, done = std::move(done)] {
    if (fills) {
      shared_->Trace("loaded", format, adUnitId);
      if (done) done(std::make_shared<LocalFullScreenAd>(shared_, format, adUnitId, settings), nullptr);
    } else {
      shared_->Trace("load_failed", format, adUnitId);
      // The callback gets a pointer to this local, so the error is valid only during the call and
      // has to be copied to be kept.
      const AdError e{kNoFillCode, error};
      if (done) done(nullptr, &e);
    }
  }, settings.loadDelay);
}

std::shared_ptr<BannerView> LocalDirectSdk::CreateBannerView(AdFormat format, const std::string& adUnitId, AdSize size,
                                                             AdPosition position) {
  shared_->Trace("create", format, adUnitId);
  const std::string key = FormatKey(format);
  auto view = std::make_shared<LocalBannerView>(shared_, format, adUnitId, size, position, config_.Format(key), [this, key] {
    // Uses the same per-format counter as Load, so several views of one format draw from one
    // sequence of outcomes, and a reload continues it.
    return initialized_ && config_.Format(key).Fills(loadsByKey_[key]++);
  });
  // Entries of views the game has released are removed here, so the list does not grow with each
  // banner created.
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(view);
  return view;
}

std::vector<LocalDirectSdk::BannerState> LocalDirectSdk::Banners() const {
  std::vector<BannerState> out;
  // The cast relies on CreateBannerView storing nothing but LocalBannerView objects in this list.
  for (const auto& w : banners_)
    if (auto v = std::static_pointer_cast<LocalBannerView>(w.lock()); v && !v->destroyed()) out.push_back(v->State());
  return out;
}

bool LocalDirectSdk::ClickBanner(AdFormat format, const std::string& adUnitId) {
  // The first live view of that format and unit gets the click; if it is hidden or not loaded the
  // result is false and no other view is tried.
  for (const auto& w : banners_)
    if (auto v = std::static_pointer_cast<LocalBannerView>(w.lock()); v && !v->destroyed() && v->State().format == format &&
                                                                      v->State().unit == adUnitId)
      return v->Click();
  return false;
}

void LocalDirectSdk::AppStateChanged(bool background) {
  const AppState state = background ? AppState::Background : AppState::Foreground;
  // Raised on a separate thread, as a phone's platform would do, so handlers that touch
  // main-thread state without posting it show up here too. The join means the handlers have
  // returned before this method does; a handler that waits for the calling thread would therefore
  // block forever.
  std::thread platform([this, state] { OnAppStateChanged.Raise(state); });
  platform.join();
}

SampleIds LocalDirectSdk::TestIds() const {
  return SampleIds{"direct-sample-app", "direct-sample-app-open", "direct-sample-interstitial", "direct-sample-rewarded",
                   "direct-sample-banner"};
}

}  // namespace dovra::direct
