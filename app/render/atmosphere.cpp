/*
 * Supplies the GLSL for sky, fog and tint that shaders put ahead of their own code, and fills its
 * uniforms from a WorldLook. Find looks up the locations in a linked program; Set later writes the
 * values to the current program, so glUseProgram has to come first.
 */
#include "app/render/atmosphere.h"

#include <glm/gtc/type_ptr.hpp>

namespace dovra::app {

// With fog from 120 to 700, a point 410 metres away gives f = 0.5 and is half fog. The early
// return also avoids dividing by a zero distance when the start is positive.
const char* const kAtmosphereGlsl = R"(
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uEye;
uniform vec2 uFog;        // start, end (metres)
uniform vec4 uTint;
vec3 Tinted(vec3 c) { return mix(c, uTint.rgb, uTint.a); }
// (Powers by multiplication: a software rasteriser pays dearly for pow.)
float SunGlow(float toSun) {
  float t2 = toSun * toSun;
  return 0.35 * t2 * t2 * t2;
}
vec3 FogColor(vec3 dir) {
  return mix(uHorizon, uSunColor, SunGlow(max(dot(dir, uSunDir), 0.0)));
}
vec3 SkyColor(vec3 dir) {
  float up = dir.y;
  vec3 sky = up > 0.0 ? mix(uHorizon, uZenith, sqrt(min(up, 1.0)))
                      : mix(uHorizon, uHorizon * 0.82, clamp(-up * 4.0, 0.0, 1.0));
  float toSun = max(dot(dir, uSunDir), 0.0);
  float t8 = toSun * toSun;
  t8 *= t8;
  t8 *= t8;
  float t64 = t8 * t8;
  t64 *= t64;
  t64 *= t64;
  sky = mix(sky, uSunColor, SunGlow(toSun) + 0.5 * t64);
  sky += uSunColor * smoothstep(0.9993, 0.9996, toSun) * 1.5;
  return sky;
}
vec3 ApplyFog(vec3 color, vec3 world) {
  vec3 d = world - uEye;
  float dist = length(d);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  if (f <= 0.0) return color;
  return mix(color, FogColor(d / dist), f * f * (3.0 - 2.0 * f));
}
)";

// A uniform the linker dropped gives -1, which glUniform calls ignore.
void AtmosphereUniforms::Find(GLuint p) {
  sunDir = glGetUniformLocation(p, "uSunDir");
  sunColor = glGetUniformLocation(p, "uSunColor");
  horizon = glGetUniformLocation(p, "uHorizon");
  zenith = glGetUniformLocation(p, "uZenith");
  eye = glGetUniformLocation(p, "uEye");
  fog = glGetUniformLocation(p, "uFog");
  tint = glGetUniformLocation(p, "uTint");
}

void AtmosphereUniforms::Set(const WorldLook& look, const glm::vec3& eyePos, float fogStart, float fogEnd) const {
  // The look stores the way light travels; the shader wants the way back, hence the minus.
  const glm::vec3 toSun = -glm::normalize(look.lightDirection);
  glUniform3fv(sunDir, 1, glm::value_ptr(toSun));
  glUniform3fv(sunColor, 1, glm::value_ptr(look.sunColor));
  glUniform3fv(horizon, 1, glm::value_ptr(look.skyColor));
  glUniform3fv(zenith, 1, glm::value_ptr(look.zenithColor));
  glUniform3fv(eye, 1, glm::value_ptr(eyePos));
  // The range comes from the arguments, not from the look's own fogStart and fogEnd.
  glUniform2f(fog, fogStart, fogEnd);
  glUniform4fv(tint, 1, glm::value_ptr(look.tint));
}

}  // namespace dovra::app
