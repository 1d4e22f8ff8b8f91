/*
 * Feeds memory sizes to the device service and checks the tier, the flags and the frame rate that
 * follow. Detect records the result for one Runtime and ApplyRuntimeProfile turns it into device
 * settings, so every case builds its own Runtime.
 */
#include "game/device/device_capability_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

TEST(DeviceCapabilityManager, MemoryThresholdsPickTheTierAndItsFrameRate) {
  struct Case {
    int ramMb;
    DevicePerformanceTier tier;
    int fps;
  };
  // Upper bounds are inclusive: 3072 is still Low2GB and 3073 is the first Mid3GB size. A reported
  // size of 0 falls into the lowest tier.
  const Case cases[] = {{1024, DevicePerformanceTier::Low2GB, 30},
                        {3072, DevicePerformanceTier::Low2GB, 30},
                        {3073, DevicePerformanceTier::Mid3GB, 45},
                        {4096, DevicePerformanceTier::Mid3GB, 45},
                        {4097, DevicePerformanceTier::High4GBPlus, 60},
                        {0, DevicePerformanceTier::Low2GB, 30}};
  for (const Case& c : cases) {
    Runtime rt;
    Device& device = rt.Get<Device>();
    device.SetSystemMemorySize(c.ramMb);
    // VSync starts on, so the 0 read back below must come from the profile.
    device.SetVSyncCount(1);
    DeviceCapabilityManager::Detect(rt);
    DeviceCapabilityManager::Detect(rt);  // repeating it changes nothing
    DeviceCapabilityManager::ApplyRuntimeProfile(rt);
    EXPECT_EQ(DeviceCapabilityManager::RamMb(rt), c.ramMb);
    EXPECT_EQ(DeviceCapabilityManager::Tier(rt), c.tier) << c.ramMb;
    EXPECT_EQ(DeviceCapabilityManager::IsLowEndDevice(rt), c.tier == DevicePerformanceTier::Low2GB);
    EXPECT_EQ(DeviceCapabilityManager::AllowMediationSdk(rt), c.tier != DevicePerformanceTier::Low2GB);
    EXPECT_EQ(device.targetFrameRate(), c.fps) << c.ramMb;
    EXPECT_EQ(device.vSyncCount(), 0);
  }
}

TEST(DeviceCapabilityManager, BeforeDetectionTheDeviceCountsAsCapable) {
  Runtime rt;
  // Memory is set but Detect is not called, so RamMb stays 0: it reports the recorded value, not
  // the device's.
  rt.Get<Device>().SetSystemMemorySize(2048);
  EXPECT_EQ(DeviceCapabilityManager::RamMb(rt), 0);
  EXPECT_FALSE(DeviceCapabilityManager::IsLowEndDevice(rt));
  EXPECT_TRUE(DeviceCapabilityManager::AllowMediationSdk(rt));
  DeviceCapabilityManager::ApplyRuntimeProfile(rt);
  EXPECT_EQ(rt.Get<Device>().targetFrameRate(), 60);
}

}  // namespace
}  // namespace dovra
