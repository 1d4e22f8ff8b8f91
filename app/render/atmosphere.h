#pragma once
// The light and air of the world: the sun, the sky's colours and the fog that fades distant
// things into the sky's own colour at the horizon (so a far hill meets the sky seamlessly).
// Shaders that fade into fog start with kAtmosphereGlsl and are given AtmosphereUniforms.
#include <glm/glm.hpp>

#include "app/gl.h"

namespace dovra::app {

struct WorldLook {
  glm::vec3 lightDirection{0.45f, -0.6f, 0.66f};  // world, the way the sunlight travels
  glm::vec3 lightColor{1.0f, 0.95f, 0.86f};
  glm::vec3 ambient{0.36f, 0.40f, 0.48f};
  glm::vec3 skyColor{0.70f, 0.80f, 0.90f};     // the horizon: the clear colour and the fog's
  glm::vec3 zenithColor{0.22f, 0.42f, 0.76f};  // straight up
  glm::vec3 sunColor{1.0f, 0.88f, 0.62f};      // the sun's disc and the glow around it
  float fogStart = 120.0f;                     // metres from the camera
  float fogEnd = 700.0f;
};

// GLSL: the uniforms below and SkyColor(dir) / FogColor(dir) for a view direction.
extern const char* const kAtmosphereGlsl;

struct AtmosphereUniforms {
  GLint sunDir = -1, sunColor = -1, horizon = -1, zenith = -1, eye = -1, fog = -1;
  void Find(GLuint program);
  // For the program in use.
  void Set(const WorldLook& look, const glm::vec3& eye, float fogStart, float fogEnd) const;
};

}  // namespace dovra::app
