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
  glm::vec4 tint{0.0f};  // laid over every shaded pixel with its alpha (the interface's veils)
};

// GLSL: the uniforms below, SkyColor(dir) / FogColor(dir) for a view direction,
// ApplyFog(colour, worldPos) and Tinted(colour) (the look's tint laid over).
extern const char* const kAtmosphereGlsl;

struct AtmosphereUniforms {
  GLint sunDir = -1, sunColor = -1, horizon = -1, zenith = -1, eye = -1, fog = -1, tint = -1;
  void Find(GLuint program);
  // For the program in use.
  void Set(const WorldLook& look, const glm::vec3& eye, float fogStart, float fogEnd) const;
};

}  // namespace dovra::app
