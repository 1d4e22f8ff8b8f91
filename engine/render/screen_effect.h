#pragma once
// A full-screen look over the world while its object is active and it is enabled: "Thermal"
// (a heat sensor: enemies and fire glow white-hot over a cool scene) or "NightVision"
// (amplified green light). The desktop renderer applies it after drawing the cameras' views;
// headless it only says what would be shown.
#include <string>

#include "engine/render/renderer.h"

namespace dovra {

class ScreenEffect : public Renderer {
 public:
  std::string look = "Thermal";

  void AppendDraws(DrawList& out) const override;
};

}  // namespace dovra
