/*
 * Turns look names into the enum values a draw list carries; matching is exact and case-sensitive,
 * so "fire" gives Soft and "thermal" gives None.
 */
#include "engine/render/draw_list.h"

namespace dovra {

ParticleLook ParseParticleLook(std::string_view name) {
  if (name == "Fire") return ParticleLook::Fire;
  if (name == "Smoke") return ParticleLook::Smoke;
  if (name == "Spark") return ParticleLook::Spark;
  if (name == "Flash") return ParticleLook::Flash;
  return ParticleLook::Soft;
}

ScreenLook ParseScreenLook(std::string_view name) {
  if (name == "Thermal") return ScreenLook::Thermal;
  if (name == "NightVision") return ScreenLook::NightVision;
  return ScreenLook::None;
}

}  // namespace dovra
