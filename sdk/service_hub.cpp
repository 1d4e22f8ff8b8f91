#include "sdk/service_hub.h"

#include <filesystem>

#include "engine/platform/device.h"
#include "sdk/ads/local_ad_config.h"
#include "sdk/cloud/local_cloud_config.h"

namespace dovra {

namespace {
Json ServerDefaults(Runtime& rt) {
  const std::string path = rt.assets().FullPath(cloud::kRemoteConfigFile);
  try {
    return cloud::LoadDefaultServerValues(path);
  } catch (const std::exception& e) {
    // A missing or bad defaults file is logged and the server starts with no values, so it does
    // not stop the hub from being built.
    rt.log().Error(e.what());
    return Json::object();
  }
}

Json ParamsJson(const std::vector<cloud::Parameter>& params) {
  Json o = Json::object();
  // The visit stores each parameter in its own JSON type rather than as text; if a name repeats,
  // the last value wins.
  for (auto& p : params) std::visit([&](const auto& v) { o[p.name] = v; }, p.value);
  return o;
}
}  // namespace

ServiceHub::ServiceHub(Runtime& rt) : rt_(rt) {
  // Fetch times and cache age follow the runtime's clock, not the system's.
  auto clock = [&rt] {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(rt.UtcNowMs()));
  };
  cloud_ = std::make_unique<cloud::LocalCloudServices>(rt.mainThread(),
                                                       cloud::LocalCloudConfigFromJson(Json(), ServerDefaults(rt)), clock);
  cloud_->AddAnalyticsObserver([&rt](const std::string& name, const std::vector<cloud::Parameter>* params) {
    Json rec{{"type", "analytics"}, {"name", name}};
    // An event logged with an empty list still gets "params": {}, while one logged without a list
    // has no such member. Conversion records below leave out empty parameters.
    if (params) rec["params"] = ParamsJson(*params);
    rt.Trace(rec);
  });
  tracker_ = std::make_unique<mediation::LocalEventTracker>();
  tracker_->AddObserver([&rt](const std::string& name, const mediation::EventParams& params) {
    Json rec{{"type", "conversion"}, {"name", name}};
    if (!params.empty()) rec["params"] = params;
    rt.Trace(rec);
  });
  attribution_ = std::make_unique<attribution::LocalAttributionSdk>([&rt](const std::string& call, const Json& payload) {
    rt.Trace({{"type", "attribution"}, {"call", call}, {"payload", payload}});
  });
  insight_ = std::make_unique<insight::LocalInsightSdk>([&rt](const std::string& call, const Json& payload) {
    rt.Trace({{"type", "insight"}, {"call", call}, {"payload", payload}});
  });
  permissions_ = std::make_unique<permission::LocalPermissionService>([&rt](const std::string& call, const std::string& name) {
    rt.Trace({{"type", "permission"}, {"call", call}, {"name", name}});
  });
  auto adTrace = [&rt](const ads::AdTraceRecord& r) {
    Json rec{{"type", "ad"}, {"sdk", r.sdk}, {"call", r.call}, {"format", r.format}, {"unit", r.unit}};
    if (r.value) {
      rec["value"] = *r.value;
      rec["currency"] = r.currency;
    }
    rt.Trace(rec);
  };
  // Both ad SDKs are given the same adScreen_ and trace function; the record's sdk field tells
  // them apart.
  mediation_ = std::make_unique<mediation::LocalMediationSdk>(rt.mainThread(), adScreen_, adTrace);
  direct_ = std::make_unique<direct::LocalDirectSdk>(rt.mainThread(), adScreen_, adTrace);
  // The device module was made before this one, so it outlives it.
  device_ = &rt.Get<Device>();
  pauseToken_ = device_->onApplicationPause.Subscribe(
      [this](Component*, const AppPauseArgs& a) { direct_->AppStateChanged(a.paused); });
}

// The subscription captures `this`. The destructor body runs before the members are destroyed, so
// no pause event can reach direct_ once it is gone.
ServiceHub::~ServiceHub() { device_->onApplicationPause.Unsubscribe(pauseToken_); }

void ServiceHub::Configure(const Json& services) {
  if (services.is_null()) return;
  if (!services.is_object()) throw LoadError("services: expects an object");
  // Services not named keep their current settings. Each named one is applied as it is reached, so
  // an error thrown for a later entry does not undo earlier ones.
  for (auto it = services.begin(); it != services.end(); ++it) {
    if (it.key() == "cloud") {
      try {
        // Built afresh from the defaults file instead of the current config, so nothing from an
        // earlier cloud object carries over.
        cloud_->SetConfig(cloud::LocalCloudConfigFromJson(it.value(), ServerDefaults(rt_)));
      } catch (const std::exception& e) {
        throw LoadError(std::string("services.cloud: ") + e.what());
      }
    } else if (it.key() == "attribution" || it.key() == "insight") {
      try {
        if (it.key() == "attribution") attribution_->SetConfig(attribution::LocalAttributionConfigFromJson(it.value()));
        else insight_->SetConfig(insight::LocalInsightConfigFromJson(it.value()));
      } catch (const std::invalid_argument& e) {
        throw LoadError(e.what());
      }
    } else if (it.key() == "mediation" || it.key() == "direct") {
      try {
        if (it.key() == "mediation") mediation_->SetConfig(ads::LocalMediationConfigFromJson(it.value()));
        else direct_->SetConfig(ads::LocalDirectConfigFromJson(it.value()));
      } catch (const ads::AdConfigError& e) {
        throw LoadError(e.what());
      }
    } else {
      throw LoadError("services: unknown service \"" + it.key() + "\"");
    }
  }
}

}  // namespace dovra
