/*
 * Turns a frame's particles and scorch marks into textured quads and draws them with one call per
 * look. ScorchMarks::Update ages the marks and finds new bursts by comparing the fire systems
 * listed now with those of its previous call; Draw takes such a list of marks. Draw gathers quads
 * into a batch per look, joins the batches in one vertex buffer and draws the blended looks before
 * the additive ones. Init has to succeed before Draw, and the OpenGL context must be current for
 * both and for the destructor.
 */
#include "app/render/effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/terrain.h"
#include "app/render/world_texture.h"

namespace dovra::app {

namespace {

// Corners arrive already in world space, so there is no model matrix and vWorld can feed the fog
// distance directly.
const char* kEffectVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uVp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uVp * vec4(aPos, 1.0);
}
)";

// uMode 0: a soft round dot (uv -1..1); 1: a textured billboard blended over; 2: a textured
// billboard added as light. Alpha carries warmth for the thermal look: blended effects keep
// what is behind them, light adds its own.
const char* kEffectFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform int uMode;
uniform float uHeat;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uMode == 0) c.a *= clamp(1.0 - dot(vUv, vUv), 0.0, 1.0);
  else c *= texture(uTexture, vUv);
  if (c.a <= 0.003) discard;
  if (uMode == 2) {
    // Light fades with the fog rather than turning into it.
    float f = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(c.rgb * c.a * (1.0 - f) * (1.0 - uTint.a), c.a * uHeat);
  } else {
    fragColor = vec4(Tinted(ApplyFog(c.rgb, vWorld)), c.a);
  }
}
)";

glm::vec3 G(const Vec3& v) { return glm::vec3(v.x, v.y, v.z); }
glm::vec4 G(const Vec4& v) { return glm::vec4(v.x, v.y, v.z, v.w); }

}  // namespace

// Full strength until age 30, then a straight fade: age 35 gives 0.5 and age 40 gives 0.
float ScorchMarks::Opacity(const ScorchMark& m) {
  return std::clamp((kLifetime - m.age) / kFade, 0.0f, 1.0f);
}

void ScorchMarks::Update(const DrawList& list, float dt, const TerrainShape* ground) {
  for (ScorchMark& m : marks_) m.age += dt;
  std::erase_if(marks_, [](const ScorchMark& m) { return m.age >= kLifetime; });
  now_.clear();
  for (const ParticleDraw& p : list.particles) {
    if (p.look != ParticleLook::Fire || !p.renderer) continue;
    // The insert comes first so that a burning system is recorded even when it leaves no mark. Its
    // first fire particle in the list alone is tested, and a system seen last time is skipped, so
    // a lasting fire does not add a mark every frame.
    if (!now_.insert(p.renderer).second || seen_.count(p.renderer) || !ground) continue;
    const float h = ground->Height(p.position.x, p.position.z);
    // With the ground at 10, heights from 9 to 16 count as near it.
    if (p.position.y - h > kReach || p.position.y < h - 1.0f) continue;
    // New marks are appended, so the front one is the oldest.
    if (marks_.size() >= kMax) marks_.erase(marks_.begin());
    // Lifted 3 cm clear of the ground. A particle of size 2 leaves a mark 5 metres across.
    marks_.push_back({{p.position.x, h + 0.03f, p.position.z}, std::clamp(p.size * 2.5f, 2.5f, 9.0f), 0.0f});
  }
  // This frame's set becomes the next call's reference, so the swap has to follow the loop.
  seen_.swap(now_);
}

// glDeleteTextures ignores zero names, which covers the soft look's empty slot and an Init that
// failed early.
EffectRenderer::~EffectRenderer() {
  glDeleteTextures(kKinds, textures_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool EffectRenderer::Init(std::string* error) {
  // The atmosphere text goes first because the effect shader uses its uFog, uEye, uTint and
  // functions.
  const std::string fs = std::string(kAtmosphereGlsl) + kEffectFs;
  program_ = BuildProgram(kEffectVs, fs.c_str(), error);
  if (!program_) return false;
  uVp_ = glGetUniformLocation(program_, "uVp");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uHeat_ = glGetUniformLocation(program_, "uHeat");
  air_.Find(program_);
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glUseProgram(0);
  const char* files[kKinds] = {nullptr, "textures/fx_fire.png", "textures/fx_smoke.png", "textures/fx_spark.png",
                               "textures/fx_flash.png", "textures/fx_scorch.png"};
  // Slot 0, the soft dot, has no picture because the shader shapes it. Draw picks the others by
  // ParticleLook's numeric value, so the file order has to match that enum.
  for (int i = 1; i < kKinds; ++i) textures_[i] = LoadWorldTexture(assets_, log_, files[i], false, 0xffffff80u);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

void EffectRenderer::AppendParticle(const ParticleDraw& p, const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye) {
  const int kind = static_cast<int>(p.look);
  glm::vec3 c = G(p.position);
  glm::vec4 col = G(p.color);
  float size = p.size;
  glm::vec2 uv0(0.0f), uv1(1.0f);
  glm::vec3 r = right, u = up;
  switch (p.look) {
    case ParticleLook::Soft:
      // Coordinates run from -1 to 1 here, so the shader's dot(vUv, vUv) is 0 at the centre and 1
      // at the rim.
      uv0 = glm::vec2(-1.0f);
      break;
    case ParticleLook::Fire:
    case ParticleLook::Smoke: {
      // Sixteen frames on a 4 x 4 sheet, played over the particle's life; each particle is
      // turned its own way so a burst does not repeat one picture.
      const int frame = std::min(15, static_cast<int>(p.life * 16.0f));
      // Life 0.4 gives frame 6, which is column 2, row 1, so uv0 is (0.5, 0.25).
      uv0 = glm::vec2(static_cast<float>(frame % 4), static_cast<float>(frame / 4)) * 0.25f;
      uv1 = uv0 + glm::vec2(0.25f);
      size *= p.look == ParticleLook::Fire ? 1.0f + 0.8f * p.life : 1.0f + 1.5f * p.life;
      // Big puffs are brought towards the camera by part of their size, so the ground they
      // stand in does not cut them off with a straight edge.
      if (const float d = glm::distance(eye, c); d > size) c += (eye - c) / d * (size * 0.4f);
      // The multiplication scatters neighbouring numbers, and the scale maps 24 bits onto one full
      // turn. The same number gives the same angle again, so the picture does not jitter between
      // frames.
      const float turn = static_cast<float>((p.number * 2654435761u) >> 8) * (6.2831853f / 16777216.0f);
      r = right * std::cos(turn) + up * std::sin(turn);
      u = up * std::cos(turn) - right * std::sin(turn);
      break;
    }
    case ParticleLook::Spark:
    case ParticleLook::Flash:
      // Fades in a straight line: at life 0.25, three quarters of the alpha remain.
      col.a *= 1.0f - p.life;
      break;
  }
  r *= size * 0.5f;
  u *= size * 0.5f;
  // The lower corners take the larger v, so v runs down the billboard.
  const Vertex v0{c - r - u, {uv0.x, uv1.y}, col}, v1{c + r - u, {uv1.x, uv1.y}, col};
  const Vertex v2{c + r + u, {uv1.x, uv0.y}, col}, v3{c - r + u, {uv0.x, uv0.y}, col};
  batch_[kind].insert(batch_[kind].end(), {v0, v1, v2, v0, v2, v3});
}

void EffectRenderer::Draw(const DrawList& list, const std::vector<ScorchMark>& marks, const EffectView& v, const WorldLook& look) {
  for (auto& b : batch_) b.clear();
  for (const ScorchMark& m : marks) {
    const float h = m.size * 0.5f;
    const glm::vec4 col(1.0f, 1.0f, 1.0f, ScorchMarks::Opacity(m));
    const glm::vec3 c = m.position;
    // Each mark turned its own way.
    const float turn = std::fmod(c.x * 3.7f + c.z * 1.3f, 6.2831853f);
    // Two perpendicular half-edges in the horizontal plane, so the mark lies flat. The angle
    // depends on position alone and stays put from frame to frame.
    const glm::vec3 a(std::cos(turn) * h, 0.0f, std::sin(turn) * h), b(-std::sin(turn) * h, 0.0f, std::cos(turn) * h);
    const Vertex v0{c - a - b, {0, 0}, col}, v1{c + a - b, {1, 0}, col}, v2{c + a + b, {1, 1}, col}, v3{c - a + b, {0, 1}, col};
    batch_[kScorch].insert(batch_[kScorch].end(), {v0, v1, v2, v0, v2, v3});
  }
  // The first two columns of the inverse view matrix are the camera's right and up axes in world
  // space.
  const glm::mat4 inv = glm::inverse(v.view);
  const glm::vec3 right = glm::normalize(glm::vec3(inv[0])), up = glm::normalize(glm::vec3(inv[1]));
  // A stride of 0 would keep the loop below from advancing.
  const size_t stride = std::max<size_t>(1, v.stride);
  for (size_t i = 0; i < list.particles.size(); i += stride) {
    const ParticleDraw& p = list.particles[i];
    if (!((v.cullingMask >> (p.layer & 31)) & 1u)) continue;
    // The size is added so that a large particle just past the limit is kept.
    if (glm::distance(G(p.position), v.eye) > v.drawDistance + p.size) continue;
    AppendParticle(p, right, up, v.eye);
  }
  all_.clear();
  size_t first[kKinds] = {};
  // Order: marks on the ground, smoke and dots blended over, then light added on top.
  const int order[kKinds] = {kScorch, static_cast<int>(ParticleLook::Smoke), static_cast<int>(ParticleLook::Soft),
                             static_cast<int>(ParticleLook::Fire), static_cast<int>(ParticleLook::Spark),
                             static_cast<int>(ParticleLook::Flash)};
  for (int k : order) {
    // Each look's starting vertex in the shared buffer, used as the offset of its draw call.
    first[k] = all_.size();
    all_.insert(all_.end(), batch_[k].begin(), batch_[k].end());
  }
  if (all_.empty()) return;
  glUseProgram(program_);
  glUniformMatrix4fv(uVp_, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
  air_.Set(look, v.eye, v.fogStart, v.fogEnd);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all_.size() * sizeof(Vertex)), all_.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // Translucent quads must not write depth, or they would hide others drawn after them.
  glDepthMask(GL_FALSE);
  glActiveTexture(GL_TEXTURE0);
  for (int k : order) {
    if (batch_[k].empty()) continue;
    const bool light = k == static_cast<int>(ParticleLook::Fire) || k == static_cast<int>(ParticleLook::Spark) ||
                       k == static_cast<int>(ParticleLook::Flash);
    if (light) {
      // Plain addition: the shader has already multiplied the colour by alpha, and its alpha
      // output adds warmth to the target.
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
      glUniform1i(uMode_, 2);
      glUniform1f(uHeat_, 1.0f);
    } else {
      // Smoke and marks hide what is behind them but keep its warmth.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glUniform1i(uMode_, k == static_cast<int>(ParticleLook::Soft) ? 0 : 1);
    }
    if (k == kScorch) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pulls the marks slightly towards the camera in depth, so they do not flicker against the
      // ground.
      glPolygonOffset(-1.0f, -4.0f);
    }
    glBindTexture(GL_TEXTURE_2D, textures_[k]);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first[k]), static_cast<GLsizei>(batch_[k].size()));
    if (k == kScorch) glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  // glClear obeys the depth mask, so leaving it off would keep a later depth clear from working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace dovra::app
