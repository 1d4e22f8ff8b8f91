/*
 * Starts the analytics SDK once per surviving component and turns ad impressions from two sources
 * into one record format. Awake claims the shared instance, Start launches a coroutine only for
 * the component that claimed it, and the coroutine detects device capability a frame before
 * initialising the SDK. The two tracking methods share a base record and bring revenue to the same
 * scale.
 */
#include "game/services/insight_manager.h"

#include "engine/runtime/runtime.h"
#include "game/device/device_capability_manager.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
insight::ImpressionRecord Record() {
  insight::ImpressionRecord r;
  r.is_rendered = true;
  r.customProperties = {{"K1", "V1"}, {"K2", "V2"}, {"K3", 2}};
  return r;
}
}  // namespace

InsightManager* InsightManager::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

void InsightManager::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (s.instance) return;  // a later copy stays inert
  s.instance = this;
  registered_ = true;
  rt().DontDestroyOnLoad(&gameObject());
}

void InsightManager::Start() {
  // Without this check a later copy would initialise the SDK a second time.
  if (registered_) StartCoroutine(StartUp());
}

void InsightManager::OnDestroy() {
  auto& s = rt().GetStatics<Statics>();
  // A copy that never registered must not clear the reference to the live instance.
  if (s.instance.get() == this) s.instance.Reset();
}

Co InsightManager::StartUp() {
  DeviceCapabilityManager::Detect(rt());
  co_await NextFrame();
  InitSDK();
}

void InsightManager::InitSDK() {
  Runtime& r = rt();
  r.log().Info("Dovra Insight SDK start-up");
  insight::InsightSdk& sdk = r.Get<ServiceHub>().insight();
  sdk.Preinit(AppKey);
  insight::InsightConfig config;
  config.logEnabled = true;
  config.debug = isDebug;
  Ref<InsightManager> self(this);
  // The callback may run after this component is gone, so it holds a Ref and tests it before use.
  config.onAttribution = [self](const std::string& data) {
    if (self) self->rt().log().Info("Attribution Success: " + data);
  };
  insight::InsightRemoteConfig remote;
  remote.enabled = true;
  remote.mergeType = 0;
  sdk.Init(AppKey, config, remote);
  if (isDebug) r.log().Error("Distinct Id " + sdk.DistinctId());
}

void InsightManager::TrackAdImpression(const MediationImpression& adInfo, int32_t adType) {
  insight::ImpressionRecord rec = Record();
  rec.ad_platform = adInfo.networkName;
  rec.mediation_platform = "Mediation_MEDIATION";
  rec.ad_id = adInfo.adUnitIdentifier;
  rec.ad_type = adType;
  // Revenue of one impression becomes revenue per thousand: 0.005 gives 5.0.
  rec.ad_ecpm = adInfo.revenue * 1000.0;
  rec.currency_type = "USD";
  rt().Get<ServiceHub>().insight().TrackAdImpression(rec);
}

void InsightManager::TrackAdImpressionDirect(const std::string& adUnitId, int32_t adType, double revenueMicros,
                                             const std::string& currencyCode, const std::string& adSourceName) {
  insight::ImpressionRecord rec = Record();
  rec.ad_platform = adSourceName;
  rec.mediation_platform = "Direct";
  rec.ad_id = adUnitId;
  rec.ad_type = adType;
  // Millionths of a currency unit per impression become units per thousand impressions (/ 1e6 *
  // 1000): 5000 gives 5.0, matching the mediation path.
  rec.ad_ecpm = revenueMicros / 1000.0;
  rec.currency_type = currencyCode;
  rt().Get<ServiceHub>().insight().TrackAdImpression(rec);
}

}  // namespace dovra
