#pragma once
// Registration of the enemies subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterEnemyActorTypes(TypeRegistry& reg);  // AI_EnemyHandler, Character, Vehicle, Part_Explosion, AIShooter
void RegisterFriendlyTypes(TypeRegistry& reg);    // MoveFriendlyPlayer, WaypointRider, Waypoint, WaypointManager, AmmoRefill, AutoDestroy
}  // namespace dovra
