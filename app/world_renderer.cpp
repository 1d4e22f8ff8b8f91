#include "app/world_renderer.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "app/mesh_geometry.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

namespace {

// A radius that holds any of the primitives (the 10 m plane is the widest) under `world`.
float MaxAxisScale(const glm::mat4& world) {
  const float s = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  return s * 7.1f;
}

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vNormal = uNormal * aNormal;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kLitFs = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + uLightColor * diffuse);
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(mix(lit, uFogColor, fog), uTint.rgb, uTint.a), uColor.a);
}
)";

const char* kColorVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kColorFs = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform float uRound;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  float a = vColor.a;
  if (uRound > 0.5) a *= clamp(1.0 - dot(vUv, vUv), 0.0, 1.0);
  if (a <= 0.002) discard;
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(mix(vColor.rgb, uFogColor, fog), uTint.rgb, uTint.a), a);
}
)";

glm::vec4 ToGlm(const Vec4& c) { return glm::vec4(c.x, c.y, c.z, c.w); }
glm::vec3 ToGlm(const Vec3& v) { return glm::vec3(v.x, v.y, v.z); }

}  // namespace

WorldRenderer::WorldRenderer(AssetCache& assets, Logger& log) : assets_(assets), log_(log), gltf_(assets, log) {}

WorldRenderer::~WorldRenderer() {
  auto drop = [](Mesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  };
  for (auto& [k, m] : primitives_) drop(m);
  for (auto& [k, m] : models_) drop(m);
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (litProgram_) glDeleteProgram(litProgram_);
  if (colorProgram_) glDeleteProgram(colorProgram_);
}

bool WorldRenderer::Init() {
  std::string err;
  litProgram_ = BuildProgram(kLitVs, kLitFs, &err);
  if (litProgram_) colorProgram_ = BuildProgram(kColorVs, kColorFs, &err);
  if (!litProgram_ || !colorProgram_ || !gltf_.Init()) {
    log_.Error("Renderer: cannot build the world shaders: " + err);
    return false;
  }
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  litMvp_ = u(litProgram_, "uMvp");
  litModel_ = u(litProgram_, "uModel");
  litNormal_ = u(litProgram_, "uNormal");
  litColor_ = u(litProgram_, "uColor");
  litLightDir_ = u(litProgram_, "uLightDir");
  litLightColor_ = u(litProgram_, "uLightColor");
  litAmbient_ = u(litProgram_, "uAmbient");
  litEye_ = u(litProgram_, "uEye");
  litFogColor_ = u(litProgram_, "uFogColor");
  litFog_ = u(litProgram_, "uFog");
  litTint_ = u(litProgram_, "uTint");
  colMvp_ = u(colorProgram_, "uMvp");
  colRound_ = u(colorProgram_, "uRound");
  colEye_ = u(colorProgram_, "uEye");
  colFogColor_ = u(colorProgram_, "uFogColor");
  colFog_ = u(colorProgram_, "uFog");
  colTint_ = u(colorProgram_, "uTint");

  glGenVertexArrays(1, &streamVao_);
  glGenBuffers(1, &streamVbo_);
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), reinterpret_cast<void*>(offsetof(ColorVertex, color)));
  glBindVertexArray(0);
  return true;
}

WorldRenderer::Mesh WorldRenderer::Upload(const MeshGeometry& g) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)), g.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  m.count = static_cast<GLsizei>(g.vertices.size());
  return m;
}

const WorldRenderer::Mesh* WorldRenderer::MeshFor(const MeshDraw& d) {
  PrimitiveMesh kind = d.primitive;
  if (kind == PrimitiveMesh::None) {
    if (d.model.empty()) return nullptr;
    auto it = models_.find(d.model);
    if (it != models_.end()) return &it->second;
    if (ModelCache::IsModelPath(d.model))  // a glTF model that failed (ModelRenderer said why)
      return &models_.emplace(std::string(d.model), Upload(BuildPrimitive(PrimitiveMesh::Cube))).first->second;
    // A model that cannot be read is drawn as a unit cube, so the object still shows.
    std::string err = "not found";
    std::optional<MeshGeometry> g;
    const std::string rel(d.model);
    if (assets_.Exists(rel)) {
      std::ifstream in(assets_.FullPath(rel));
      std::stringstream ss;
      ss << in.rdbuf();
      g = ParseObj(ss.str(), &err);
    }
    if (!g) {
      log_.Error("Renderer: model " + rel + " cannot be drawn (" + err + "); showing a cube");
      g = BuildPrimitive(PrimitiveMesh::Cube);
    }
    return &models_.emplace(rel, Upload(*g)).first->second;
  }
  auto it = primitives_.find(static_cast<int>(kind));
  if (it == primitives_.end()) it = primitives_.emplace(static_cast<int>(kind), Upload(BuildPrimitive(kind))).first;
  return &it->second;
}

void WorldRenderer::Draw(const DrawList& list, int width, int height) {
  glViewport(0, 0, width, height);
  const glm::vec3 sky = glm::mix(look.skyColor, glm::vec3(tint), tint.a);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraView& cam : list.cameras) {
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCamera(list, cam);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

void WorldRenderer::DrawCamera(const DrawList& list, const CameraView& cam) {
  const glm::mat4 vp = cam.projection * cam.view;
  const glm::vec3 eye = ToGlm(cam.position);
  const float drawDistance = std::min(quality.drawDistance, cam.farClipPlane);
  const float fogEnd = std::min(look.fogEnd, drawDistance);
  const float fogStart = std::min(look.fogStart, fogEnd * 0.5f);
  auto visible = [&](int layer) { return (cam.cullingMask >> (layer & 31)) & 1u; };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin primitives (planes, quads) show from both sides
  glFrontFace(GL_CW);       // the game's axes are left-handed (see draw_list.h)
  glUseProgram(litProgram_);
  const glm::vec3 light = glm::normalize(look.lightDirection);
  glUniform3fv(litLightDir_, 1, glm::value_ptr(light));
  // Without the sun the meshes show their own colour under flat light.
  const glm::vec3 sun = quality.sunLight ? look.lightColor : glm::vec3(0.0f);
  const glm::vec3 ambient = quality.sunLight ? look.ambient : glm::vec3(1.0f);
  glUniform3fv(litLightColor_, 1, glm::value_ptr(sun));
  glUniform3fv(litAmbient_, 1, glm::value_ptr(ambient));
  auto near = [&](const glm::vec3& p, float radius) { return glm::distance(p, eye) <= drawDistance + radius; };
  glUniform3fv(litEye_, 1, glm::value_ptr(eye));
  glUniform3fv(litFogColor_, 1, glm::value_ptr(look.skyColor));
  glUniform2f(litFog_, fogStart, fogEnd);
  glUniform4fv(litTint_, 1, glm::value_ptr(tint));
  // Opaque meshes first with depth writes, then the see-through ones blended on top.
  for (int pass = 0; pass < 2; ++pass) {
    glUseProgram(litProgram_);
    gltfDraws_.clear();
    if (pass == 1) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (const MeshDraw& d : list.meshes) {
      if (!visible(d.layer) || (d.color.w < 0.999f) != (pass == 1) || d.color.w <= 0.0f) continue;
      if (!near(glm::vec3(d.world[3]), MaxAxisScale(d.world))) continue;
      if (gltf_.Ready(d)) {
        gltfDraws_.push_back(&d);
        continue;
      }
      const Mesh* m = MeshFor(d);
      if (!m || m->count == 0) continue;
      const glm::mat4 mvp = vp * d.world;
      const glm::mat3 nrm = glm::transpose(glm::inverse(glm::mat3(d.world)));
      glUniformMatrix4fv(litMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
      glUniformMatrix4fv(litModel_, 1, GL_FALSE, glm::value_ptr(d.world));
      glUniformMatrix3fv(litNormal_, 1, GL_FALSE, glm::value_ptr(nrm));
      glUniform4fv(litColor_, 1, glm::value_ptr(ToGlm(d.color)));
      glBindVertexArray(m->vao);
      glDrawArrays(GL_TRIANGLES, 0, m->count);
    }
    gltf_.Draw(gltfDraws_, vp, {light, sun, ambient, eye, look.skyColor, {fogStart, fogEnd}});
  }

  // Ribbons and billboards: blended, depth-tested, no depth writes.
  stream_.clear();
  for (const LineDraw& l : list.lines)
    if (visible(l.layer)) AppendRibbon(list, l, eye);
  const size_t ribbonVerts = stream_.size();
  const glm::mat4 inv = glm::inverse(cam.view);
  const glm::vec3 right = glm::normalize(glm::vec3(inv[0])), up = glm::normalize(glm::vec3(inv[1]));
  const size_t stride = static_cast<size_t>(std::max(1, quality.particleStride));
  for (size_t i = 0; i < list.particles.size(); i += stride) {
    const ParticleDraw& p = list.particles[i];
    if (visible(p.layer) && near(ToGlm(p.position), p.size)) AppendParticle(p, right, up);
  }
  if (stream_.empty()) {
    glDepthMask(GL_TRUE);
    return;
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glUseProgram(colorProgram_);
  glUniformMatrix4fv(colMvp_, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(colEye_, 1, glm::value_ptr(eye));
  glUniform3fv(colFogColor_, 1, glm::value_ptr(look.skyColor));
  glUniform2f(colFog_, fogStart, fogEnd);
  glUniform4fv(colTint_, 1, glm::value_ptr(tint));
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(ColorVertex)), stream_.data(), GL_STREAM_DRAW);
  if (ribbonVerts > 0) {
    glUniform1f(colRound_, 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbonVerts));
  }
  if (stream_.size() > ribbonVerts) {
    glUniform1f(colRound_, 1.0f);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(ribbonVerts), static_cast<GLsizei>(stream_.size() - ribbonVerts));
  }
  glDepthMask(GL_TRUE);
}

void WorldRenderer::AppendRibbon(const DrawList& list, const LineDraw& line, const glm::vec3& eye) {
  if (line.pointCount < 2) return;
  const glm::vec4 base = ToGlm(line.color);
  const uint32_t n = line.pointCount;
  auto point = [&](uint32_t i) { return ToGlm(list.linePoints[line.firstPoint + i]); };
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const glm::vec3 a = point(i), b = point(i + 1);
    const glm::vec3 dir = b - a;
    if (glm::dot(dir, dir) < 1e-12f) continue;
    const float ta = static_cast<float>(i) / static_cast<float>(n - 1), tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const float wa = line.startWidth + (line.endWidth - line.startWidth) * ta;
    const float wb = line.startWidth + (line.endWidth - line.startWidth) * tb;
    glm::vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
    if (glm::dot(side, side) < 1e-12f) continue;
    side = glm::normalize(side) * 0.5f;
    glm::vec4 ca = base, cb = base;
    if (line.trail) {  // the oldest point (first) fades out
      ca.a *= ta;
      cb.a *= tb;
    }
    const ColorVertex v0{a - side * wa, {0, 0}, ca}, v1{a + side * wa, {0, 0}, ca};
    const ColorVertex v2{b + side * wb, {0, 0}, cb}, v3{b - side * wb, {0, 0}, cb};
    stream_.insert(stream_.end(), {v0, v1, v2, v0, v2, v3});
  }
}

void WorldRenderer::AppendParticle(const ParticleDraw& p, const glm::vec3& right, const glm::vec3& up) {
  const glm::vec3 c = ToGlm(p.position);
  const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
  const glm::vec4 col = ToGlm(p.color);
  const ColorVertex v0{c - r - u, {-1, -1}, col}, v1{c + r - u, {1, -1}, col};
  const ColorVertex v2{c + r + u, {1, 1}, col}, v3{c - r + u, {-1, 1}, col};
  stream_.insert(stream_.end(), {v0, v1, v2, v0, v2, v3});
}

}  // namespace dovra::app
