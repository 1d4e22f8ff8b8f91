#pragma once
// What the ad stand-ins report of their work, for the scenario trace's "ad" records: every
// operation the game calls (initialize, load, show, hide, destroy, create) and every
// notification the stand-in delivers (initialized, loaded, load_failed, displayed,
// display_failed, clicked, hidden, reward, revenue).
#include <functional>
#include <optional>
#include <string>

namespace dovra::ads {

struct AdTraceRecord {
  std::string sdk;     // "mediation" or "direct"
  std::string call;
  std::string format;  // the format's settings key ("rewarded", "big_banner", ...); "" for the SDK
  std::string unit;    // "" for the SDK
  std::optional<double> value;  // revenue: US dollars (mediation) or micros (direct)
  std::string currency;         // revenue only
};

using AdTraceObserver = std::function<void(const AdTraceRecord&)>;

}  // namespace dovra::ads
