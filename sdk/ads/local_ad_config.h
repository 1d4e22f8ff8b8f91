#pragma once
// How the ad SDKs' local stand-ins behave, from a scenario's (or the desktop game's
// --services file's) `services.mediation` and `services.direct` objects. Keys not given take
// the defaults below; an unknown key or a value of the wrong type is refused with its key.
//
//   init          "ok" (default) or "never" (initialization never completes)
//   init_delay    s of real time before it completes (0.5 mediation, 0.3 direct)
//   one object per format (mediation: interstitial, rewarded, app_open, resume_interstitial,
//   banner, mrec; direct: interstitial, resume_interstitial, rewarded, app_open, banner,
//   big_banner), each with:
//     fill            the loads' result once `outcomes` and `fail_times` are used up (true)
//     outcomes        ["fill", "fail", ...]: the results of the first loads in order (overrides
//                     fail_times)
//     load_delay      s of real time a load takes (0.5)
//     fail_times      the first N loads fail (0)
//     error           the failure message ("No fill")
//     show_fails      showing reports a display failure (false)
//     network         the filling network's name ("StandInNetwork")
//     placement       ("")
//     revenue         mediation: US dollars one impression pays (0.002)
//     revenue_micros  direct: micros one impression pays (2000)
//     currency        direct: its currency code ("USD")
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dovra::ads {

struct LocalFormatConfig {
  bool fill = true;
  std::vector<bool> outcomes;  // true: fill
  double loadDelay = 0.5;
  int failTimes = 0;
  std::string error = "No fill";
  bool showFails = false;
  std::string network = "StandInNetwork";
  std::string placement;
  double revenue = 0.002;
  int64_t revenueMicros = 2000;
  std::string currency = "USD";

  // Whether load number `n` (0 the first) fills.
  bool Fills(int n) const;
};

struct LocalAdSdkConfig {
  bool initNever = false;
  double initDelay = 0.5;
  std::map<std::string, LocalFormatConfig> formats;  // every format of the SDK, by its key

  const LocalFormatConfig& Format(const std::string& key) const;
};

class AdConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Null or absent: the defaults. Throws AdConfigError naming "services.mediation.KEY".
LocalAdSdkConfig LocalMediationConfigFromJson(const nlohmann::json& j);
// Null or absent: the defaults. Throws AdConfigError naming "services.direct.KEY".
LocalAdSdkConfig LocalDirectConfigFromJson(const nlohmann::json& j);

}  // namespace dovra::ads
