#pragma once
// Registration of the ads subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterAdManagerTypes(TypeRegistry& reg);  // AdManagerMediation, MediationRewardEvent
void RegisterForceAdTypes(TypeRegistry& reg);    // ForceAdManager
void RegisterBannerTypes(TypeRegistry& reg);     // DirectBigBannner
}  // namespace dovra
