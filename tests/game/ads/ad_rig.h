#pragma once
// A runtime with the first scene's services (cloud initializer, analytics gate, ad manager with
// the shipped settings) on the ad SDKs' stand-ins configured like a scenario's `services`, a
// device of the given memory, and the trace, log and analytics recorded.
#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"
#include "game/ads/ad_manager_mediation.h"
#include "game/game_types.h"
#include "game/services/boot_services.h"
#include "game/services/cloud_initializer.h"
#include "sdk/service_hub.h"

namespace dovra {

struct AdRig {
  explicit AdRig(int ramMb = 6144, const Json& services = Json::object(), bool withCloud = true) : rt(Def()) {
    rt.log().SetConsoleEnabled(false);
    rt.traceSink = [this](const Json& r) {
      trace.push_back(r);
      trace.back()["rt"] = rt.time().realtimeSinceStartup;
    };
    rt.log().AddSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    rt.Get<Device>().SetSystemMemorySize(ramMb);
    rt.Get<ServiceHub>().Configure(services);
    if (withCloud) {
      CreateBootServices(rt);
    } else {
      GameObject* o = rt.CreateObject("Services");
      o->SetActive(false);
      AdManagerMediation* a = o->AddComponent<AdManagerMediation>();
      a->Mediation_Ad_Enable = a->adsEnabled = true;
      a->Interstitial_ID = "dovra-mediation-interstitial";
      a->Rewarded_ID = "dovra-mediation-rewarded";
      a->directIntertestialID = "dovra-direct-interstitial";
      a->directRewadedAdId = "dovra-direct-rewarded";
      o->SetActive(true);
    }
    ads = AdManagerMediation::Instance(rt);
  }
  static RuntimeDef Def() {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    return def;
  }

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) rt.Frame(1.0 / 60.0);
  }
  // Every ad trace record as "sdk call format" (unit left out), in order.
  std::vector<std::string> AdCalls(const std::string& sdk = "") const {
    std::vector<std::string> out;
    for (const Json& r : trace)
      if (r.value("type", "") == "ad" && (sdk.empty() || r.value("sdk", "") == sdk))
        out.push_back(r.value("sdk", "") + " " + r.value("call", "") + (r.value("format", "").empty() ? "" : " " + r.value("format", "")));
    return out;
  }
  int Count(const std::string& type, const std::string& name) const {
    int n = 0;
    for (const Json& r : trace) n += r.value("type", "") == type && r.value("name", "") == name;
    return n;
  }
  int Logged(const std::string& line) const {
    int n = 0;
    for (const std::string& l : log) n += l == line;
    return n;
  }
  // Real time (s) of the first ad record with that call and format, or -1.
  double At(const std::string& sdk, const std::string& call, const std::string& format) const {
    for (const Json& r : trace)
      if (r.value("type", "") == "ad" && r.value("sdk", "") == sdk && r.value("call", "") == call && r.value("format", "") == format)
        return r.value("rt", -1.0);
    return -1.0;
  }
  ads::LocalAdScreen& Screen() { return rt.Get<ServiceHub>().adScreen(); }

  // Declared before the runtime, which writes to them until it is gone.
  std::vector<Json> trace;
  std::vector<std::string> log;
  Runtime rt;
  AdManagerMediation* ads = nullptr;
};

}  // namespace dovra
