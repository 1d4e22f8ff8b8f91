#pragma once
// Registration of the drone subsystem, one function per topic file.
namespace dovra {
class TypeRegistry;
void RegisterDroneAimTypes(TypeRegistry& reg);  // DroneCameraController, CameraRotator, CameraTouchMove, PlayerHealth
void RegisterDroneControlTypes(TypeRegistry& reg);  // Controller_UI_Handler, DesktopControls, ScreenHitFlash, HitFeedback
}  // namespace dovra
