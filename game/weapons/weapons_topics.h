#pragma once
// Registration of the weapons subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterWeaponPoolTypes(TypeRegistry& reg);  // ObjectPool, ObjectPoolManager, DamageBase, Damage, MoverBullet, MoverMissile, SoundOnEnable
void RegisterWeaponLauncherTypes(TypeRegistry& reg);  // WeaponBase, WeaponLauncher, WeaponController, WeaponSystem, FinderPool, TargetCollector, camera effects
void RegisterWeaponDamageTypes(TypeRegistry& reg);  // DamageManager, StaticDestroyObject, FireBullet, TankHUD, MouseLock, Explosion, ExplosionObject, RayShoot, ChainDamage
}  // namespace dovra
