#pragma once
// Registration of the device subsystem's diagnostics and scene utilities.
namespace dovra {
class TypeRegistry;
void RegisterDiagnosticsTypes(TypeRegistry& reg);  // DisableAllLogs, FPSDisplay, FPSLimiter, AutoOffSceneObject, AutoTrigger, SceneObjectSpawner
}  // namespace dovra
