#include "app/render/sky.h"

#include <string>

#include <glm/gtc/type_ptr.hpp>

namespace dovra::app {

namespace {

const char* kSkyVs = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane
}
)";

const char* kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvVp;
uniform float uHeat;
out vec4 fragColor;
void main() {
  vec4 far = uInvVp * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  fragColor = vec4(Tinted(SkyColor(dir)), uHeat);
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
  air_.Find(program_);
  glGenVertexArrays(1, &vao_);
  return true;
}

void Sky::Draw(const glm::mat4& viewProjection, const glm::vec3& eye, const WorldLook& look, float heatOut) {
  glUseProgram(program_);
  const glm::mat4 inv = glm::inverse(viewProjection);
  glUniformMatrix4fv(uInvVp_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform1f(uHeat_, heatOut);
  air_.Set(look, eye, look.fogStart, look.fogEnd);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

}  // namespace dovra::app
