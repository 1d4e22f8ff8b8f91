#pragma once
// The sky behind everything: a gradient from the horizon's colour up to the zenith's, with
// the sun's disc and glow, drawn over the far plane for a camera that sees the world.
#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/render/atmosphere.h"

namespace dovra::app {

class Sky {
 public:
  Sky() = default;
  ~Sky();
  Sky(const Sky&) = delete;
  Sky& operator=(const Sky&) = delete;

  bool Init(std::string* error);
  // `viewProjection` of the camera; depth testing is left as it was, depth writes off.
  void Draw(const glm::mat4& viewProjection, const glm::vec3& eye, const WorldLook& look, float heatOut);

 private:
  GLuint program_ = 0, vao_ = 0;
  GLint uInvVp_ = -1, uHeat_ = -1, uRayEye_ = -1;
  AtmosphereUniforms air_;
};

}  // namespace dovra::app
