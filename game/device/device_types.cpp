/*
 * Registers the device tier and memory size as statics readable by name, then passes the registry
 * on to the diagnostics types, so one call covers both.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/device/device_capability_manager.h"
#include "game/device/device_topics.h"
#include "game/game_types.h"

namespace dovra {

// DeviceCapabilityManager
void RegisterDeviceTypes(TypeRegistry& reg) {
  reg.Add<DeviceCapabilityManager>("DeviceCapabilityManager")
      .Static("Tier", &DeviceCapabilityManager::Statics::Tier)
      .Static("RamMb", &DeviceCapabilityManager::Statics::RamMb);
  RegisterDiagnosticsTypes(reg);
}

}  // namespace dovra
