/*
 * Enters the drone's on-screen components in the type registry, so code holding only a registry
 * can reach their members by name. Each chain starts with Add for one type, then ties name strings
 * to member pointers: Field for data, Op for methods, Static for a slot in the type's Statics. The
 * strings are separate from the C++ identifiers, so renaming a member leaves its registered name
 * as it was.
 */
#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/desktop_controls.h"
#include "game/drone/drone_camera_controller.h"
#include "game/drone/hit_feedback.h"
#include "game/drone/screen_hit_flash.h"
#include "game/drone/drone_topics.h"
#include "game/level/game_manager.h"
#include "game/weapons/weapon_controller.h"

namespace dovra {

// Controller_UI_Handler, DesktopControls, ScreenHitFlash, HitFeedback
void RegisterDroneControlTypes(TypeRegistry& reg) {
  // Static exposes the slot itself, while Instance registers a function that looks the handler up
  // in the runtime it is given and returns it as a plain Component*.
  reg.Add<Controller_UI_Handler>("Controller_UI_Handler")
      .Field("AimImage", &Controller_UI_Handler::AimImage)
      .Field("weapon", &Controller_UI_Handler::weapon)
      .Field("Active", &Controller_UI_Handler::Active)
      .Field("DeActive", &Controller_UI_Handler::DeActive)
      .Field("GlowImage", &Controller_UI_Handler::GlowImage)
      .Field("WeaponButton", &Controller_UI_Handler::WeaponButton)
      .Field("WeaponLock", &Controller_UI_Handler::WeaponLock)
      .Field("WeaponIndex", &Controller_UI_Handler::WeaponIndex)
      .Field("IsLowEndDevice", &Controller_UI_Handler::IsLowEndDevice)
      .Field("GM", &Controller_UI_Handler::GM)
      .Field("IsGunFire", &Controller_UI_Handler::IsGunFire)
      .Field("IsOffGrayScreen", &Controller_UI_Handler::IsOffGrayScreen)
      .Op("SelectWeaponButton", &Controller_UI_Handler::SelectWeaponButton)
      .Op("FireGunButton", &Controller_UI_Handler::FireGunButton)
      .Op("LaunchBombButton", &Controller_UI_Handler::LaunchBombButton)
      .Op("GrayScreenOnOff", &Controller_UI_Handler::GrayScreenOnOff)
      .Op("ShootEvent", &Controller_UI_Handler::ShootEvent)
      .Op("UnlockedWeapon", &Controller_UI_Handler::UnlockedWeapon)
      .Op("CloudEvent", &Controller_UI_Handler::CloudEvent)
      .Static("Instance", &Controller_UI_Handler::Statics::Instance)
      .Instance([](Runtime& rt) -> Component* { return Controller_UI_Handler::Instance(rt); });

  reg.Add<DesktopControls>("DesktopControls")
      .Field("controls", &DesktopControls::controls)
      .Field("TouchPanel", &DesktopControls::TouchPanel)
      .Field("FireButton", &DesktopControls::FireButton)
      .Field("LaunchButton", &DesktopControls::LaunchButton);

  // Values set through these fields need no range check here: FlashNow limits peakAlpha to 0..1
  // and raises a negative fadeSeconds to 0, so a peakAlpha of 1.5 flashes at 1.
  reg.Add<ScreenHitFlash>("ScreenHitFlash")
      .Field("flashImage", &ScreenHitFlash::flashImage)
      .Field("peakAlpha", &ScreenHitFlash::peakAlpha)
      .Field("fadeSeconds", &ScreenHitFlash::fadeSeconds)
      .Op("FlashNow", &ScreenHitFlash::FlashNow)
      .Static("Instance", &ScreenHitFlash::Statics::Instance);

  // The durations are also divisors in HitFeedback::Update, so changing one during a fade makes
  // the alpha jump: an arc with 0.6 s left of ArcSeconds 1.2 is at half strength, and raising
  // ArcSeconds to 2.4 drops it to a quarter. DamageArcs may change length, because ShowDroneHit
  // resizes its private timers to match.
  reg.Add<HitFeedback>("HitFeedback")
      .Field("HitMarker", &HitFeedback::HitMarker)
      .Field("KillText", &HitFeedback::KillText)
      .Field("HitSound", &HitFeedback::HitSound)
      .Field("TickSeconds", &HitFeedback::TickSeconds)
      .Field("DamageArcs", &HitFeedback::DamageArcs)
      .Field("MarkerSeconds", &HitFeedback::MarkerSeconds)
      .Field("KillSeconds", &HitFeedback::KillSeconds)
      .Field("KillRise", &HitFeedback::KillRise)
      .Field("ArcSeconds", &HitFeedback::ArcSeconds)
      .Field("ArcLength", &HitFeedback::ArcLength)
      .Field("ArcThickness", &HitFeedback::ArcThickness)
      .Field("MarkerColor", &HitFeedback::MarkerColor)
      .Field("KillMarkerColor", &HitFeedback::KillMarkerColor)
      .Field("ArcColor", &HitFeedback::ArcColor)
      .Op("ShowHit", &HitFeedback::ShowHit)
      .Static("Instance", &HitFeedback::Statics::Instance);
}

}  // namespace dovra
