/*
 * Fills the screen with one triangle on the far plane and colours each pixel by the direction of
 * its view ray. Init joins the shared atmosphere GLSL to the pixel shader and must succeed before
 * Draw. Draw inverts the camera's matrix so the vertices can find their rays, and leaves depth
 * writes on and blending off.
 */
#include "app/render/sky.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

namespace dovra::app {

namespace {

// The view ray is (far point - eye) scaled by the far point's w, which is linear across the
// screen: the vertices work it out and the pixels only normalise it.
const char* kSkyVs = R"(
uniform mat4 uInvVp;
uniform vec3 uRayEye;
out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInvVp * vec4(p, 1.0, 1.0);
  vRay = far.xyz - uRayEye * far.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* kSkyFs = R"(
in vec3 vRay;
uniform float uHeat;
out vec4 fragColor;
void main() {
  fragColor = vec4(Tinted(SkyColor(normalize(vRay))), uHeat);
}
)";

}  // namespace

Sky::~Sky() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Sky::Init(std::string* error) {
  const std::string fs = std::string(kAtmosphereGlsl) + kSkyFs;
  program_ = BuildProgram(kSkyVs, fs.c_str(), error);
  if (!program_) return false;
  uInvVp_ = glGetUniformLocation(program_, "uInvVp");
  uHeat_ = glGetUniformLocation(program_, "uHeat");
  uRayEye_ = glGetUniformLocation(program_, "uRayEye");
  air_.Find(program_);
  // The vertices come from gl_VertexID alone, but a core profile still needs a vertex array bound
  // to draw.
  glGenVertexArrays(1, &vao_);
  return true;
}

void Sky::Draw(const glm::mat4& viewProjection, const glm::vec3& eye, const WorldLook& look, float heatOut) {
  glUseProgram(program_);
  const glm::mat4 inv = glm::inverse(viewProjection);
  glUniformMatrix4fv(uInvVp_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform1f(uHeat_, heatOut);
  glUniform3fv(uRayEye_, 1, glm::value_ptr(eye));
  air_.Set(look, eye, look.fogStart, look.fogEnd);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(vao_);
  // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), which covers the whole screen without
  // a diagonal seam.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace dovra::app
