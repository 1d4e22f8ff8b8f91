#pragma once
// What the ad SDKs tell of one paid impression, as the reporting components take it.
#include <cstdint>
#include <string>

namespace dovra {

// An impression paid through the mediation SDK.
struct MediationImpression {
  double revenue = 0.0;        // in the ad source's currency units (USD)
  std::string networkName;
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string placement;
};

// The paid value of an impression of the direct ad network.
struct DirectAdValue {
  int64_t valueMicros = 0;     // millionths of the currency unit
  std::string currencyCode;    // may be empty
};

}  // namespace dovra
