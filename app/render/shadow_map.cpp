/*
 * Renders scene depth from the light into a square depth texture, then lends that texture to lit
 * shaders that compare against it. After one Init, a pass runs Begin with a light matrix, Cast for
 * the meshes, then End; Use then hands the result to a lit program. Begin stores the matrix that
 * Cast and Use both read, so the drawn depths and the later lookups share one projection. The
 * methods that touch GL, the destructor included, need a current context.
 */
#include "app/render/shadow_map.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace dovra::app {

const char* const kShadowGlsl = R"(
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
float Shadow(vec3 world, vec3 normal) {
  if (uShadowStrength <= 0.0) return 1.0;
  vec4 p = uShadowMatrix * vec4(world + normal * 0.08, 1.0);
  vec3 q = p.xyz / p.w;
  if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
  float lit = texture(uShadowMap, vec3(q.xy, q.z - 0.0015));
  return 1.0 - uShadowStrength * (1.0 - lit);
}
)";

namespace {

const char* kCastVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";
const char* kCastFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

}  // namespace

glm::mat4 ShadowViewProjection(const glm::vec3& center, float radius, const glm::vec3& lightDirection, int size) {
  const glm::vec3 l = glm::normalize(lightDirection);
  // lookAt needs an up vector that is not parallel to the view: a light straight down has l.y =
  // -1, so the z axis takes over.
  const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float depth = 400.0f;
  // The eye stands 200 units back against the light, which puts the centre midway through the 0 to
  // 400 depth range.
  glm::mat4 view = glm::lookAt(center - l * (depth * 0.5f), center, up);
  // Snap the centre to whole texels of the map.
  const float texel = 2.0f * radius / static_cast<float>(size > 0 ? size : 1);
  glm::vec4 c = view * glm::vec4(center, 1.0f);
  const glm::vec2 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel);
  view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped.x - c.x, snapped.y - c.y, 0.0f)) * view;
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depth);
  return proj * view;
}

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  if (program_) glDeleteProgram(program_);
}

bool ShadowMap::Init(int size, std::string* error) {
  program_ = BuildProgram(kCastVs, kCastFs, error);
  if (!program_) return false;
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  size_ = size;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A sampler2DShadow read needs this mode: it returns the comparison's result instead of the
  // stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  // With depth as the only attachment, there is no colour buffer to draw to or read from.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok && error) *error = "the shadow map's framebuffer is not complete";
  return ok;
}

void ShadowMap::Begin(const glm::mat4& lightViewProjection) {
  lightVp_ = lightViewProjection;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  // glClear obeys the depth mask, so writes must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(program_);
}

void ShadowMap::Cast(const glm::mat4& world, GLuint vao, GLsizei count) {
  const glm::mat4 mvp = lightVp_ * world;
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
  glBindVertexArray(vao);
  glDrawArrays(GL_TRIANGLES, 0, count);
}

// The viewport keeps the map's size and the casting program stays in use, so the next pass sets
// its own.
void ShadowMap::End() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::Use(GLint mapLoc, GLint matrixLoc, GLint strengthLoc, int unit, float strength) const {
  // Moves clip space's -1..1 to the texture's 0..1: -1 * 0.5 + 0.5 = 0. The lit program must
  // already be in use, because the uniforms below go to the current one.
  static const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
  const glm::mat4 m = bias * lightVp_;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, depth_);
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(mapLoc, unit);
  glUniformMatrix4fv(matrixLoc, 1, GL_FALSE, glm::value_ptr(m));
  glUniform1f(strengthLoc, strength);
}

}  // namespace dovra::app
