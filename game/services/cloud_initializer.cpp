/*
 * Runs the cloud start-up as a chain of callbacks: Start asks for the dependency check,
 * OnDependencies starts the fetch, FetchComplete asks for activation, and OnActivated copies the
 * values and marks the component ready. The failure branches apply DefaultValue and leave both
 * ready flags false. FireEvent works beside this chain, sending or queueing by isInitialized.
 */
#include "game/services/cloud_initializer.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "game/services/remote_keys.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {

const char* FetchStatusName(cloud::LastFetchStatus s) {
  switch (s) {
    case cloud::LastFetchStatus::Success: return "Success";
    case cloud::LastFetchStatus::Failure: return "Failure";
    case cloud::LastFetchStatus::Pending: return "Pending";
  }
  return "Unknown";
}

std::string IsoUtc(int64_t ms) {
  // Whole seconds only: 1500 ms gives 1970-01-01T00:00:01Z.
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

CloudInitializer* CloudInitializer::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

int32_t CloudInitializer::TruncateToInt(double value) {
  // NaN passes neither range test below, and casting it to an integer would be undefined.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // The limits are tested on the double, because casting an out-of-range value is undefined. 2.9
  // gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(t);
}

cloud::CloudServices& CloudInitializer::Cloud() { return rt().Get<ServiceHub>().cloud(); }

void CloudInitializer::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (s.instance) return;  // a later copy stays inert
  rt().DontDestroyOnLoad(&gameObject());
  s.instance = this;
  registered_ = true;
  // Subscribed in Awake so that the handler is in place before the dependency check, which Start
  // requests, can raise the notification.
  OnCloudInitialized.Subscribe(this, &CloudInitializer::This_OnCloudInitialized);
}

void CloudInitializer::Start() {
  if (!registered_) return;
  // The callback holds a Ref instead of this, so an answer that arrives after the component is
  // destroyed is ignored. The fetch and activation callbacks do the same.
  Ref<CloudInitializer> self(this);
  Cloud().CheckAndFixDependenciesAsync([self](int status) {
    if (self) self->OnDependencies(status);
  });
}

void CloudInitializer::OnDependencies(int status) {
  _dependencyStatus = status;
  if (status == cloud::kDependencyAvailable) {
    rt().log().Info("Dovra Cloud initialized");
    FetchDataAsync();
    // Raising this reaches This_OnCloudInitialized, which sends the names queued so far.
    // isInitialized is still false, so names fired from now until activation are queued again.
    if (OnCloudInitialized.HasSubscribers()) OnCloudInitialized.Raise(this);
  } else {
    DefaultValue();
    rt().log().Error(Format("Dovra Could not resolve all Cloud dependencies: {0}", status));
  }
}

void CloudInitializer::This_OnCloudInitialized(Component*, const EventArgs&) {
  if (eventsFiredBeforeInitialization.empty()) {
    rt().log().Info("Dovra No events fired before initialization");
    return;
  }
  SendQueued();
}

void CloudInitializer::SendQueued() {
  // The names move to a local list first, so an event queued during the loop goes into the emptied
  // member and cannot disturb the iteration.
  auto queued = std::move(eventsFiredBeforeInitialization);
  eventsFiredBeforeInitialization.clear();
  for (const std::string& name : queued) {
    Cloud().LogEvent(name);
    rt().log().Info("Dovra Cloud fired: " + name);
  }
}

void CloudInitializer::FetchDataAsync() {
  rt().log().Info("Dovra Fetching data...");
  Ref<CloudInitializer> self(this);
  Cloud().FetchAsync(0.0, [self](const cloud::FetchTask& task) {
    if (self) self->FetchComplete(task);
  });
}

void CloudInitializer::FetchComplete(const cloud::FetchTask& task) {
  if (!task.IsCompleted()) {
    // The fetch never came back: one failure, one error line.
    DefaultValue();
    rt().log().Error("Dovra Retrieval hasn't finished.");
    return;
  }
  // A completed task does not mean a successful fetch; the outcome is read from the service's
  // fetch info.
  const cloud::FetchInfo info = Cloud().Info();
  if (info.lastFetchStatus == cloud::LastFetchStatus::Success) {
    Ref<CloudInitializer> self(this);
    // The flag passed to the callback is not used, so OnActivated runs for either value.
    Cloud().ActivateAsync([self](bool) {
      if (self) self->OnActivated();
    });
    return;
  }
  DefaultValue();
  // With a failed fetch the text reads "Dovra FetchComplete was unsuccessful", then
  // "LastFetchStatus: Failure" on a second line.
  rt().log().Error(Format("Dovra {0} was unsuccessful\n{1}: {2}", "FetchComplete", "LastFetchStatus",
                          FetchStatusName(info.lastFetchStatus)));
}

void CloudInitializer::OnActivated() {
  cloud::CloudServices& c = Cloud();
  const cloud::FetchInfo info = c.Info();
  const std::string when = IsoUtc(info.FetchTimeMs());
  const std::string status = FetchStatusName(info.lastFetchStatus);
  rt().log().Info(Format("Dovra Remote data loaded and ready for use. Last fetch time {0} , {1} , {2}.", when, status,
                         "FetchInfo(lastFetchStatus: " + status + ", fetchTime: " + when + ")"));

  namespace k = remote_keys;
  // Whole-number settings are read as doubles and go through TruncateToInt, so a remote 3.7
  // becomes 3. LevelGabAd skips that step and keeps its fraction.
  GetLevelValue = TruncateToInt(c.GetDouble(k::kLevelJumpIsAd));
  IsShowDirectFirst = c.GetBool(k::kIsShowDirectFirst);
  GetShowAdValue = TruncateToInt(c.GetDouble(k::kInterstitialCooldownTimer));
  RateUsPanelValue = TruncateToInt(c.GetDouble(k::kRateUsShow));
  LevelGabAd = c.GetDouble(k::kDroneIntAdGap);
  IsUpgrationShown = c.GetBool(k::kIsShowGaragePanel);
  ShowNewDroneUnlockPanelValue = TruncateToInt(c.GetDouble(k::kShowNewDroneUnlockPanel));
  PlayerHealthValue = TruncateToInt(c.GetDouble(k::kPlayerHealthValue));
  ShowBanner = c.GetBool(k::kShowBannerAd);
  RC_AppOpen = TruncateToInt(c.GetDouble(k::kShowAppOpen));

  Logger& log = rt().log();
  log.Info("Dovra :LevelGabAd_" + FormatInvariant(LevelGabAd));
  log.Info("Dovra :GetLevelValue_" + FormatInvariant(GetLevelValue));
  log.Info("Dovra :IsShowDirectFirst_" + BoolText(IsShowDirectFirst));
  log.Info("Dovra :GetShowAdValue_" + FormatInvariant(GetShowAdValue));
  log.Info("Dovra :RateUsPanelValue_" + FormatInvariant(RateUsPanelValue));
  log.Info("Dovra :IsUpgrationShown_" + BoolText(IsUpgrationShown));
  log.Info("Dovra :ShowNewDroneUnlockPanelValue_" + FormatInvariant(ShowNewDroneUnlockPanelValue));
  log.Info("Dovra :PlayerHealthValue_" + FormatInvariant(PlayerHealthValue));
  log.Info("Dovra :ShowBanner_" + BoolText(ShowBanner));
  log.Info("Dovra :RC_AppOpen_" + FormatInvariant(RC_AppOpen));

  // The flags are set after all values are copied, so code that tests cloudInitialized never sees
  // a half-filled set. isInitialized must also be true before the flush, so that an event fired
  // during it is sent directly and not left in the queue.
  cloudInitialized = true;
  isInitialized = true;
  // Events fired while the fetch was under way go out now, in firing order.
  SendQueued();
}

// Sets values only. The ready flags stay as they are, so after a failure FireEvent keeps queueing
// and CloudEventsManager keeps dropping events.
void CloudInitializer::DefaultValue() {
  IsShowDirectFirst = false;
  GetLevelValue = 3;
  RateUsPanelValue = 5;
  LevelGabAd = 2.0;
  ShowNewDroneUnlockPanelValue = 3;
  GetShowAdValue = 60;
  IsUpgrationShown = true;
  PlayerHealthValue = 250;
  ShowBanner = true;
  RC_AppOpen = 1;
}

void CloudInitializer::FireEvent(const std::string& eventName) {
  if (isInitialized) {
    Cloud().LogEvent(eventName);
    rt().log().Info("Dovra " + eventName);
    return;
  }
  // Repeated names are kept, so an event fired twice is sent twice when the queue is flushed.
  eventsFiredBeforeInitialization.push_back(eventName);
  rt().log().Info("Dovra Cloud not initialized");
}

}  // namespace dovra
