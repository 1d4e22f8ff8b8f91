/*
 * Sorts the device into a performance tier by its memory and derives the frame rate and the use of
 * mediation from it. Detect stores the memory size and tier in per-runtime statics, which the
 * other functions only read. Detect must therefore run before ApplyRuntimeProfile, or the default
 * top tier is applied.
 */
#include "game/device/device_capability_manager.h"

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
DeviceCapabilityManager::Statics& S(Runtime& rt) { return rt.GetStatics<DeviceCapabilityManager::Statics>(); }
}  // namespace

const std::vector<std::pair<DevicePerformanceTier, const char*>>& EnumTraits<DevicePerformanceTier>::Names() {
  static const std::vector<std::pair<DevicePerformanceTier, const char*>> names = {
      {DevicePerformanceTier::Low2GB, "Low2GB"},
      {DevicePerformanceTier::Mid3GB, "Mid3GB"},
      {DevicePerformanceTier::High4GBPlus, "High4GBPlus"}};
  return names;
}

// Upper bounds are inclusive: 3072 gives Low2GB, 3073 and 4096 give Mid3GB, 4097 gives
// High4GBPlus. A reported size of 0 also lands in the lowest tier.
DevicePerformanceTier DeviceCapabilityManager::TierForMemory(int32_t ramMb) {
  if (ramMb <= 3072) return DevicePerformanceTier::Low2GB;
  if (ramMb <= 4096) return DevicePerformanceTier::Mid3GB;
  return DevicePerformanceTier::High4GBPlus;
}

int DeviceCapabilityManager::TargetFrameRateFor(DevicePerformanceTier tier) {
  switch (tier) {
    case DevicePerformanceTier::Low2GB: return 30;
    case DevicePerformanceTier::Mid3GB: return 45;
    // Leaves the switch for the shared 60 below, which also covers a value outside the enum.
    case DevicePerformanceTier::High4GBPlus: break;
  }
  return 60;
}

void DeviceCapabilityManager::Detect(Runtime& rt) {
  Statics& s = S(rt);
  s.RamMb = rt.Get<Device>().systemMemorySize();
  s.Tier = TierForMemory(s.RamMb);
}

void DeviceCapabilityManager::ApplyRuntimeProfile(Runtime& rt) {
  Device& device = rt.Get<Device>();
  device.SetVSyncCount(0);
  device.SetTargetFrameRate(TargetFrameRateFor(S(rt).Tier));
}

DevicePerformanceTier DeviceCapabilityManager::Tier(Runtime& rt) { return S(rt).Tier; }
int32_t DeviceCapabilityManager::RamMb(Runtime& rt) { return S(rt).RamMb; }
// False until Detect has run, because the stored tier starts at High4GBPlus; AllowMediationSdk is
// then true.
bool DeviceCapabilityManager::IsLowEndDevice(Runtime& rt) { return S(rt).Tier == DevicePerformanceTier::Low2GB; }
bool DeviceCapabilityManager::AllowMediationSdk(Runtime& rt) { return !IsLowEndDevice(rt); }

}  // namespace dovra
