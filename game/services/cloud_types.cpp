/*
 * Describes three cloud service components to the type registry, so that their fields and
 * operations can be reached by name. Each entry binds a string to a member pointer, and the
 * strings are separate from the C++ identifiers, so renaming a member does not rename its entry.
 * The Instance functions look the live component up from the runtime passed in.
 */
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/services/cloud_events_manager.h"
#include "game/services/cloud_initializer.h"
#include "game/services/level_config_records.h"
#include "game/services/remote_level_config.h"
#include "game/services/services_topics.h"

namespace dovra {

// CloudInitializer, CloudEventsManager, RemoteLevelConfig
void RegisterCloudTypes(TypeRegistry& reg) {
  using C = CloudInitializer;
  reg.Add<C>("CloudInitializer")
      .Field("_dependencyStatus", &C::_dependencyStatus)
      .Field("cloudInitialized", &C::cloudInitialized)
      .Field("GetLevelValue", &C::GetLevelValue)
      .Field("RateUsPanelValue", &C::RateUsPanelValue)
      .Field("ShowNewDroneUnlockPanelValue", &C::ShowNewDroneUnlockPanelValue)
      .Field("GetShowAdValue", &C::GetShowAdValue)
      .Field("IsUpgrationShown", &C::IsUpgrationShown)
      .Field("PlayerHealthValue", &C::PlayerHealthValue)
      .Field("ShowBanner", &C::ShowBanner)
      .Field("LevelGabAd", &C::LevelGabAd)
      .Field("RC_AppOpen", &C::RC_AppOpen)
      .Field("eventsFiredBeforeInitialization", &C::eventsFiredBeforeInitialization)
      .Field("isInitialized", &C::isInitialized)
      .Field("IsShowDirectFirst", &C::IsShowDirectFirst)
      .Op("FireEvent", &C::FireEvent)
      .Op("FetchDataAsync", &C::FetchDataAsync)
      .Op("DefaultValue", &C::DefaultValue)
      .Static("instance", &C::Statics::instance)
      .Instance([](Runtime& rt) -> Component* { return C::instance(rt); });

  // Registers one operation and no fields; the component is found through Reachable, not through a
  // registered static.
  reg.Add<CloudEventsManager>("CloudEventsManager")
      .Op("LogEvent", &CloudEventsManager::LogEventOp)
      .Instance([](Runtime& rt) -> Component* { return CloudEventsManager::Reachable(rt); });

  using R = RemoteLevelConfig;
  // LoadConfig takes its input from LevelConfigJson and FreeModeConfigJson, so those two fields
  // must be filled before the operation is invoked. gameConfig and FreeModeConfig are optionals,
  // written as null until parsed.
  reg.Add<R>("RemoteLevelConfig")
      .Field("gameConfig", &R::gameConfig)
      .Field("FreeModeConfig", &R::FreeModeConfig)
      .Field("isLoaded", &R::isLoaded)
      .Field("LevelConfigJson", &R::LevelConfigJson)
      .Field("FreeModeConfigJson", &R::FreeModeConfigJson)
      .Op("LoadConfig", &R::LoadConfig)
      .Op("GetFreeModeLevelData", &R::GetFreeModeLevelData)
      .Static("Instance", &R::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return R::Instance(rt); });
}

}  // namespace dovra
