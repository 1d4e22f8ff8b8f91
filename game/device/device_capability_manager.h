#pragma once
// DeviceCapabilityManager: classes the phone by its memory into a performance tier and applies
// the tier's frame-rate profile. It has no instance: its two values live for the run (per
// runtime) and any component may run the detection again at any time.
//
//   tier          memory (MB)      target frame rate
//   Low2GB        <= 3072          30
//   Mid3GB        3073 .. 4096     45
//   High4GBPlus   > 4096           60   (also before the first detection)
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/component.h"

namespace dovra {

class Runtime;

enum class DevicePerformanceTier : int32_t { Low2GB = 0, Mid3GB = 1, High4GBPlus = 2 };

template <class E>
struct EnumTraits;
template <>
struct EnumTraits<DevicePerformanceTier> {
  static const std::vector<std::pair<DevicePerformanceTier, const char*>>& Names();
};

// A component type only so that its values are reflected (statics.DeviceCapabilityManager.Tier);
// nothing places it in a scene.
class DeviceCapabilityManager : public Component {
 public:
  struct Statics {
    DevicePerformanceTier Tier = DevicePerformanceTier::High4GBPlus;
    int32_t RamMb = 0;  // system memory in MB as the device reports it; 0 until detected
  };

  // Reads the device's memory and sets RamMb and Tier.
  static void Detect(Runtime& rt);
  // Vertical sync off and the tier's target frame rate.
  static void ApplyRuntimeProfile(Runtime& rt);

  static DevicePerformanceTier Tier(Runtime& rt);
  static int32_t RamMb(Runtime& rt);
  static bool IsLowEndDevice(Runtime& rt);     // Tier is Low2GB
  static bool AllowMediationSdk(Runtime& rt);  // Tier is not Low2GB

  static DevicePerformanceTier TierForMemory(int32_t ramMb);
  static int TargetFrameRateFor(DevicePerformanceTier tier);
};

}  // namespace dovra
