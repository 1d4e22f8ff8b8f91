#pragma once
// The sun's shadow map: the depth of the opaque meshes seen from the sun, over a square of the
// world around where the camera looks. The lit shaders compare against it (kShadowGlsl), with
// a soft edge from the hardware's filtered comparison.
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"

namespace dovra::app {

// GLSL: uniforms uShadowMap, uShadowMatrix, uShadowStrength and Shadow(worldPos, normal):
// 1 in full light, down to 1 - strength in shadow.
extern const char* const kShadowGlsl;

// The light's view-projection for a square of half-size `radius` about `center`, with the
// light travelling along `lightDirection`. Its origin is snapped to whole texels of a map
// `size` wide, so the shadows do not shimmer as the camera moves.
glm::mat4 ShadowViewProjection(const glm::vec3& center, float radius, const glm::vec3& lightDirection, int size);

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool Init(int size, std::string* error);
  // Binds the map as the target and the casting program; the caller draws its casters with
  // Cast(), then calls End().
  void Begin(const glm::mat4& lightViewProjection);
  void Cast(const glm::mat4& world, GLuint vao, GLsizei count);
  void End();
  // For the lit programs: binds the map to texture unit `unit` and sets their uniforms.
  void Use(GLint mapLoc, GLint matrixLoc, GLint strengthLoc, int unit, float strength) const;
  int size() const { return size_; }

 private:
  GLuint fbo_ = 0, depth_ = 0, program_ = 0;
  GLint uMvp_ = -1;
  int size_ = 0;
  glm::mat4 lightVp_{1.0f};
};

}  // namespace dovra::app
