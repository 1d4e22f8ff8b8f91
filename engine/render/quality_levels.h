#pragma once
// The engine's quality levels: what the renderer may spend on a frame. Device keeps the
// current level (Device::SetQualityLevel); the desktop renderer applies it every frame.
//
//   level      draw distance  particles drawn  sun light  MSAA (expensive)
//   Very Low   250 m          1 in 4           off        off
//   Low        400 m          1 in 2           on         off
//   Medium     550 m          all              on         off
//   High       700 m          all              on         2x
//   Very High  900 m          all              on         4x
//   Ultra      1200 m         all              on         8x
//
// Draw distance: meshes, lines and particles farther than it are not drawn and the fog closes
// at it (a camera's far plane still cuts nearer). Particles drawn: every n-th particle of a
// system. Sun light off: meshes show their colour under flat light. MSAA: the samples of the
// window's colour buffer; changing it needs a new window, so it is applied only when a level
// is set with its expensive changes and the front end can recreate its surface (the desktop
// game takes it at start).
#include <string>
#include <vector>

namespace dovra {

struct QualityLevel {
  std::string name;
  float drawDistance = 700.0f;  // metres
  int particleStride = 1;       // draw one particle in this many
  bool sunLight = true;
  int msaaSamples = 0;          // 0: off
};

// The levels from cheapest to richest; the default level is "High" (index 3).
const std::vector<QualityLevel>& QualityLevels();
inline constexpr int kDefaultQualityLevel = 3;

}  // namespace dovra
