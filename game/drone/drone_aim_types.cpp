/*
 * Describes the aiming, panning and health components to the type registry. Each Add opens an
 * entry under a string, and the chained calls attach member pointers to it, so generic code can
 * read a value or run an operation knowing only names. The names are the contract: a C++ member
 * can be renamed freely while its string stays the same. The component headers only
 * forward-declare types such as Camera and Slider, and the includes here make them complete.
 */
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/drone/camera_rotator.h"
#include "game/drone/camera_touch_move.h"
#include "game/drone/drone_camera_controller.h"
#include "game/drone/drone_topics.h"
#include "game/drone/player_health.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"

namespace dovra {

// DroneCameraController, CameraRotator, CameraTouchMove, PlayerHealth
void RegisterDroneAimTypes(TypeRegistry& reg) {
  using D = DroneCameraController;
  // Scene settings such as the tilt limits and live drag state such as activePointerId are
  // registered alike. A rotationSpeed written before the component is enabled does not last,
  // because OnEnable sets it to 0.14. The two running zoom tweens are not registered.
  reg.Add<D>("DroneCameraController")
      .Field("cam", &D::cam)
      .Field("MainCamera", &D::MainCamera)
      .Field("UICameraRender", &D::UICameraRender)
      .Field("rotationSpeed", &D::rotationSpeed)
      .Field("smoothSpeed", &D::smoothSpeed)
      .Field("minX", &D::minX)
      .Field("maxX", &D::maxX)
      .Field("autoRotateSpeed", &D::autoRotateSpeed)
      .Field("ZoomGlowButton", &D::ZoomGlowButton)
      .Field("ZoomValue", &D::ZoomValue)
      .Field("duration", &D::duration)
      .Field("isDragging", &D::isDragging)
      .Field("activePointerId", &D::activePointerId)
      .Field("lastPointerPosition", &D::lastPointerPosition)
      .Field("currentXRotation", &D::currentXRotation)
      .Field("currentYRotation", &D::currentYRotation)
      .Field("targetRotation", &D::targetRotation)
      .Field("Counter", &D::Counter)
      .Field("Pre", &D::Pre)
      .Op("CameraZoomButton", &D::CameraZoomButton)
      .Op("ZoomToStep", &D::ZoomToStep)
      .Op("StartGameZoomCamera", &D::StartGameZoomCamera);

  using R = CameraRotator;
  // The name "Camera" maps to the member Camera_, whose underscore keeps it apart from the Camera
  // class. As with the drone camera, Start replaces any earlier rotationSpeed.
  reg.Add<R>("CameraRotator")
      .Field("cameraPivot", &R::cameraPivot)
      .Field("Camera", &R::Camera_)
      .Field("slider", &R::slider)
      .Field("SensitivityText", &R::SensitivityText)
      .Field("rotationSpeed", &R::rotationSpeed)
      .Field("autoRotateSpeed", &R::autoRotateSpeed)
      .Field("smoothSpeed", &R::smoothSpeed)
      .Field("activePointerId", &R::activePointerId)
      .Field("isDragging", &R::isDragging)
      .Field("currentXRotation", &R::currentXRotation)
      .Field("currentYRotation", &R::currentYRotation)
      .Field("targetRotation", &R::targetRotation)
      .Op("SetAutoRotateSpeed", &R::SetAutoRotateSpeed)
      .Op("Sensitivity", &R::Sensitivity);

  using M = CameraTouchMove;
  // The label is registered here as "SenstivityText" but in CameraRotator as "SensitivityText";
  // they are separate keys, so neither spelling finds the other. boundaryTarget may be left empty,
  // since Start creates one when cameraTarget is set.
  reg.Add<M>("CameraTouchMove")
      .Field("cameraTarget", &M::cameraTarget)
      .Field("boundaryTarget", &M::boundaryTarget)
      .Field("slider", &M::slider)
      .Field("SenstivityText", &M::SenstivityText)
      .Field("minBoundary", &M::minBoundary)
      .Field("maxBoundary", &M::maxBoundary)
      .Field("moveSpeed", &M::moveSpeed)
      .Field("autoRotateSpeed", &M::autoRotateSpeed)
      .Field("smoothSpeed", &M::smoothSpeed)
      .Field("activePointerId", &M::activePointerId)
      .Field("panelTouchCount", &M::panelTouchCount)
      .Field("isDragging", &M::isDragging)
      .Field("lastPointerPosition", &M::lastPointerPosition)
      .Field("targetPosition", &M::targetPosition)
      .Op("SetAutoRotateSpeed", &M::SetAutoRotateSpeed)
      .Op("Sensitivity", &M::Sensitivity);

  using P = PlayerHealth;
  // The cast picks the RefillHealth overload without arguments; the bare address of an overloaded
  // method would be ambiguous to a template. Player1 and Player2 are registered as statics because
  // they belong to the type's Statics struct, not to one component.
  reg.Add<P>("PlayerHealth")
      .Field("DestoryTime", &P::DestoryTime)
      .Field("BlastEfect", &P::BlastEfect)
      .Field("Canvas", &P::Canvas)
      .Field("HealthImage", &P::HealthImage)
      .Field("healthBar", &P::healthBar)
      .Field("maxHealth", &P::maxHealth)
      .Field("health", &P::health)
      .Field("healthText", &P::healthText)
      .Field("LowHealthThreshold", &P::LowHealthThreshold)
      .Field("tweenDuration", &P::tweenDuration)
      .Field("MainCamera", &P::MainCamera)
      .Field("PlayAnything", &P::PlayAnything)
      .Field("GM", &P::GM)
      .Field("FGM", &P::FGM)
      .Property("CurrentHealth", &P::CurrentHealth)
      .Op("DamageApply", &P::DamageApply)
      .Op("UpdateHealthUI", &P::UpdateHealthUI)
      .Op("RefillHealth", static_cast<void (P::*)()>(&P::RefillHealth))
      .Static("Player1", &P::Statics::Player1)
      .Static("Player2", &P::Statics::Player2);
}

}  // namespace dovra
