#pragma once
// Registration of the services subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterCloudTypes(TypeRegistry& reg);  // CloudInitializer, CloudEventsManager, RemoteLevelConfig
void RegisterReportingTypes(TypeRegistry& reg);  // AttributionManager, InsightManager, AndroidNotifications, ConversionEventTrack
}  // namespace dovra
