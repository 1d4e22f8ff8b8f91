/*
 * Draws one frame of the world from a DrawList: shadows first, then for each camera the opaque
 * meshes, terrain, see-through meshes, ribbons and effects, with the sky for the main camera. Draw
 * sets the state that the other methods read (terrains_, sensor_, shadowsDrawn_) and chooses
 * between the window and an offscreen target. Meshes are grouped by geometry and drawn instanced,
 * except glTF models, which go to gltf_. Init must succeed before Draw, with the GL context
 * current. The pointers in terrains_ and gltfDraws_ lead into the caller's list, so they are good
 * only during the Draw call.
 */
#include "app/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <fstream>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/mesh_geometry.h"
#include "app/model_cache.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace dovra::app {

namespace {

constexpr int kShadowMapSize = 1024;
// DrawShadows puts the centre at most 0.6 of this ahead of the eye (36 m) and takes casters up to
// 1.5 times this (90 m) plus their own size away, so that objects outside the area can still throw
// a shadow into it.
constexpr float kShadowRadius = 60.0f;  // metres of the world around the view that cast shadows
constexpr float kShadowStrength = 0.6f;
constexpr uint32_t kDefaultLayer = 1u;  // bit of layer 0

// A radius that holds any of the primitives (the 10 m plane is the widest) under `world`.
float MaxAxisScale(const glm::mat4& world) {
  // The corner of a 10 m plane is 5 * sqrt(2), about 7.07 m, from its centre, hence the 7.1 below.
  // The longest axis counts: a scale of (1, 2, 1) gives 14.2 m.
  const float s = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  return s * 7.1f;
}

// One mesh of a batch: the same geometry is drawn for every instance in one call.

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
layout(location = 10) in float aHeat;
uniform mat4 uVp;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vHeat;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vColor = aColor;
  vHeat = aHeat;
  gl_Position = uVp * world;
}
)";

// Opaque meshes write their warmth into alpha (for the thermal look); see-through ones give
// their alpha to the blend and keep the warmth behind them.
const char* kLitFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vHeat;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uBlended;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, -uLightDir), 0.0);
  if (diffuse > 0.0) diffuse *= Shadow(vWorld, n);
  // A little light from the sky above, so faces turned from the sun are not flat.
  float sky = 0.75 + 0.25 * n.y;
  vec3 lit = vColor.rgb * (uAmbient * sky + uLightColor * diffuse);
  fragColor = vec4(Tinted(ApplyFog(lit, vWorld)), uBlended != 0 ? vColor.a : vHeat);
}
)";

// The locations match those of kLitVs, so the same vertex arrays and BindInstances serve the
// shadow pass; normals, colour and heat are not read.
const char* kCastVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uVp;
void main() { gl_Position = uVp * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0); }
)";
const char* kCastFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kRibbonVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uVp;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uVp * vec4(aPos, 1.0);
}
)";
// Tinted and ApplyFog come from kAtmosphereGlsl, which Init puts in front of this text. Fragments
// with almost no alpha, such as the old end of a trail, are dropped.
const char* kRibbonFs = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  if (vColor.a <= 0.002) discard;
  fragColor = vec4(Tinted(ApplyFog(vColor.rgb, vWorld)), vColor.a);
}
)";

glm::vec4 ToGlm(const Vec4& c) { return glm::vec4(c.x, c.y, c.z, c.w); }
glm::vec3 ToGlm(const Vec3& v) { return glm::vec3(v.x, v.y, v.z); }

// The pose a mesh is drawn at: a world-space bar that shares its object with a filled image
// (an enemy's health bar) is cut to its fill from the left.
glm::mat4 DrawnPose(const MeshDraw& d) {
  if (d.primitive != PrimitiveMesh::Quad || !d.renderer) return d.world;
  const Image* bar = d.renderer->gameObject().GetComponent<Image>();
  if (!bar || bar->fillAmount >= 1.0f) return d.world;
  const float f = std::clamp(bar->fillAmount, 0.0f, 1.0f);
  // The scale is applied first, then the shift, both in the quad's own space. With a fill of 0.25,
  // a quad from -0.5 to 0.5 shrinks to -0.125 to 0.125 and moves by -0.375, so it covers -0.5 to
  // -0.25 and its left edge stays put.
  return d.world * glm::translate(glm::mat4(1.0f), glm::vec3((f - 1.0f) * 0.5f, 0.0f, 0.0f)) *
         glm::scale(glm::mat4(1.0f), glm::vec3(f, 1.0f, 1.0f));
}

// Points the instance attributes of the bound vertex array at `first` in the instance buffer.
void BindInstances(GLuint buffer, size_t first) {
  // glVertexAttribPointer takes the buffer bound at the time of the call, so this bind must come
  // first. A batch starts at a later instance by moving the pointers, since GL 3.3 and GLES 3.0
  // have no base-instance draw call. The caller binds the mesh's vertex array before this, as that
  // is where the pointers are recorded.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const size_t base = first * sizeof(MeshInstance);
  for (int c = 0; c < 4; ++c) {
    // The model matrix travels as four vec4 columns in locations 2 to 5. Divisor 1 steps them once
    // per instance instead of once per vertex.
    glEnableVertexAttribArray(2 + c);
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + sizeof(glm::vec4) * c));
    glVertexAttribDivisor(2 + c, 1);
  }
  const size_t normals[3] = {offsetof(MeshInstance, n0), offsetof(MeshInstance, n1), offsetof(MeshInstance, n2)};
  for (int c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(6 + c);
    glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + normals[c]));
    glVertexAttribDivisor(6 + c, 1);
  }
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribDivisor(9, 1);
  glEnableVertexAttribArray(10);
  glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + offsetof(MeshInstance, heat)));
  glVertexAttribDivisor(10, 1);
}

}  // namespace

WorldRenderer::WorldRenderer(AssetCache& assets, Logger& log)
    : assets_(assets), log_(log), terrain_(assets, log), effects_(assets, log), gltf_(assets, log) {}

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
  if (ribbonProgram_) glDeleteProgram(ribbonProgram_);
  if (castProgram_) glDeleteProgram(castProgram_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool WorldRenderer::Init() {
  std::string err;
  // GLSL needs a function declared before it is used, so the shared text goes in front of the
  // shader that calls Shadow, ApplyFog and Tinted.
  const std::string litFs = std::string(kAtmosphereGlsl) + kShadowGlsl + kLitFs;
  const std::string ribbonFs = std::string(kAtmosphereGlsl) + kRibbonFs;
  litProgram_ = BuildProgram(kLitVs, litFs.c_str(), &err);
  if (litProgram_) ribbonProgram_ = BuildProgram(kRibbonVs, ribbonFs.c_str(), &err);
  if (ribbonProgram_) castProgram_ = BuildProgram(kCastVs, kCastFs, &err);
  const bool parts = castProgram_ && sky_.Init(&err) && shadow_.Init(kShadowMapSize, &err) && post_.Init(&err) &&
                     terrain_.Init(&err) && effects_.Init(&err) && gltf_.Init();
  if (!parts) {
    log_.Error("Renderer: cannot build the world shaders: " + err);
    return false;
  }
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  litMvp_ = u(litProgram_, "uVp");
  litLightDir_ = u(litProgram_, "uLightDir");
  litLightColor_ = u(litProgram_, "uLightColor");
  litAmbient_ = u(litProgram_, "uAmbient");
  // This is the location of uBlended, which DrawMeshes sets to the pass number.
  litHeat_ = u(litProgram_, "uBlended");
  litShadowMap_ = u(litProgram_, "uShadowMap");
  litShadowMatrix_ = u(litProgram_, "uShadowMatrix");
  litShadowStrength_ = u(litProgram_, "uShadowStrength");
  litAir_.Find(litProgram_);
  ribVp_ = u(ribbonProgram_, "uVp");
  ribAir_.Find(ribbonProgram_);
  castVp_ = u(castProgram_, "uVp");
  glGenBuffers(1, &instanceVbo_);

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

// Uploads unindexed triangles: count is the number of vertices, which the draw calls walk in
// order. Geometry without vertices gives a count of 0, and the callers of MeshFor skip it.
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

// Finds the mesh for a draw, building and uploading it at first use. Null means there is nothing
// to draw this way: no model, or a terrain, which terrain_ handles. DrawShadows and DrawMeshes
// keep the returned pointers while they call this again, so adding an entry to models_ or
// primitives_ must not move the others.
const WorldRenderer::Mesh* WorldRenderer::MeshFor(const MeshDraw& d) {
  PrimitiveMesh kind = d.primitive;
  if (kind == PrimitiveMesh::None) {
    if (d.model.empty() || TerrainRenderer::IsTerrain(d.model)) return nullptr;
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
      // The cube is stored under the failed path, so the file is not read again and this message
      // comes once per model.
      log_.Error("Renderer: model " + rel + " cannot be drawn (" + err + "); showing a cube");
      g = BuildPrimitive(PrimitiveMesh::Cube);
    }
    return &models_.emplace(rel, Upload(*g)).first->second;
  }
  auto it = primitives_.find(static_cast<int>(kind));
  if (it == primitives_.end()) it = primitives_.emplace(static_cast<int>(kind), Upload(BuildPrimitive(kind))).first;
  return &it->second;
}

// Warmth matters only under a screen look, so without one the walk up the parents is skipped. The
// walk starts at the object itself, so a tag on it or on any ancestor gives 1.0; otherwise skinned
// meshes get 0.8 and the rest 0.1.
float WorldRenderer::HeatOf(const MeshDraw& d) const {
  if (!sensor_ || !d.renderer) return 0.1f;
  // Enemies (anything under an object tagged "Enemy") are warm bodies and engines.
  for (const Transform* t = &d.renderer->gameObject().transform(); t; t = t->parent())
    if (t->gameObject().CompareTag("Enemy")) return 1.0f;
  return d.skinned ? 0.8f : 0.1f;
}

// Gives gltf_ the same light that the lit shader gets in DrawMeshes. The choice of sun and ambient
// by quality.sunLight is repeated there and in DrawCamera, so the three must change together or
// models, meshes and terrain will no longer match.
ModelLighting WorldRenderer::Lighting(const glm::vec3& eye, float fogStart, float fogEnd) const {
  ModelLighting l;
  l.lightDirection = glm::normalize(look.lightDirection);
  l.lightColor = quality.sunLight ? look.lightColor : glm::vec3(0.0f);
  l.ambient = quality.sunLight ? look.ambient : glm::vec3(1.0f);
  l.eye = eye;
  l.fogColor = look.skyColor;
  l.fog = {fogStart, fogEnd};
  l.worldTint = tint;
  return l;
}

void WorldRenderer::PrepareTerrains(const DrawList& list) {
  terrains_.clear();
  for (const MeshDraw& d : list.meshes) {
    if (d.primitive != PrimitiveMesh::None || !TerrainRenderer::IsTerrain(d.model)) continue;
    // Only terrains with a shape are kept, so later code can use the first entry without a null
    // check.
    if (const TerrainShape* s = terrain_.Prepare(std::string(d.model), d.world)) terrains_.emplace_back(s, &d);
  }
}

void WorldRenderer::Draw(const DrawList& list, int width, int height, float dt) {
  drawCalls_ = 0;
  meshesDrawn_ = 0;
  time_ += dt;
  look.tint = tint;
  sensor_ = list.screenLook != ScreenLook::None;
  // The scale is held between 0.5 and 1. At 0.5 a 1280x720 window is drawn at 640x360; from 0.999
  // up, without a screen look, the world goes straight to the window.
  const float scale = std::clamp(renderScale, 0.5f, 1.0f);
  const bool offscreen = sensor_ || scale < 0.999f;
  // Comes before the scorch marks and the shadows, which both use the first terrain.
  PrepareTerrains(list);
  scorch_.Update(list, dt, terrains_.empty() ? nullptr : terrains_.front().first);

  const CameraView* main = nullptr;
  for (const CameraView& cam : list.cameras)
    if (cam.cullingMask & kDefaultLayer) {
      // The first camera that shows layer 0 is the main one: the shadows are centred on its view,
      // and only it draws the sky and the scorch marks.
      main = &cam;
      break;
    }
  // A slow renderer (one that has lowered its render scale) redraws the shadows every other
  // frame; in between the last map is used.
  ++frame_;
  // Even when slow, an odd frame draws the shadows if shadowsDrawn_ is false, so that there is a
  // map to reuse in the next one.
  const bool slow = scale <= 0.625f;
  if (!main || !quality.sunLight)
    shadowsDrawn_ = false;
  else if (!slow || !shadowsDrawn_ || frame_ % 2 == 0)
    DrawShadows(list, *main);

  if (offscreen) {
    post_.Begin(std::max(1, static_cast<int>(std::lround(width * scale))), std::max(1, static_cast<int>(std::lround(height * scale))));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  // Offscreen, alpha holds the warmth (the sky's is 0); in the window it stays opaque, so the
  // world's draws leave it alone.
  glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, offscreen ? 0.0f : 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Set after the clear, because glClear obeys the colour mask too and has to write the alpha of 1
  // first. The mask is GL state that outlives this frame, so it is lifted again after the cameras.
  if (!offscreen) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  for (const CameraView& cam : list.cameras) {
    // Each camera starts with empty depth, so a later one draws over the earlier ones whatever its
    // distances. glClear obeys glDepthMask, which is why the passes that turn depth writes off
    // must turn them on again.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCamera(list, cam, &cam == main);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  if (offscreen) {
    post_.Finish(width, height, list.screenLook, time_);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void WorldRenderer::DrawShadows(const DrawList& list, const CameraView& cam) {
  const glm::vec3 eye = ToGlm(cam.position), fwd = glm::normalize(ToGlm(cam.forward));
  const float ground = terrains_.empty() ? 0.0f : terrains_.front().first->center().y;
  // Where the view meets the ground, not too far ahead.
  float ahead = kShadowRadius * 0.6f;
  // Looking down, the distance along the view to the ground is height / -fwd.y: from 10 m up with
  // fwd.y = -0.5 it is 20 m, below the 36 m limit. Level and upward views skip this, as the
  // division would give a huge or negative distance. An eye under the ground also gives a negative
  // value, which the next line turns into 0.
  if (fwd.y < -0.05f) ahead = std::min(ahead, (eye.y - ground) / -fwd.y);
  glm::vec3 center = eye + fwd * std::max(ahead, 0.0f);
  center.y = ground;
  const glm::mat4 lightVp = ShadowViewProjection(center, kShadowRadius, look.lightDirection, kShadowMapSize);
  // The casters, batched by mesh.
  instances_.clear();
  gltfDraws_.clear();
  std::vector<std::pair<const Mesh*, size_t>> order;
  for (const MeshDraw& d : list.meshes) {
    if (!((cam.cullingMask >> (d.layer & 31)) & 1u) || d.color.w < 0.999f || d.primitive == PrimitiveMesh::Quad ||
        d.primitive == PrimitiveMesh::Plane)
      continue;
    const glm::vec3 p(d.world[3]);
    // Compares x and z only, so height above the ground does not exclude a caster.
    if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(center.x, center.z)) > kShadowRadius * 1.5f + MaxAxisScale(d.world)) continue;
    if (gltf_.Ready(d)) {
      gltfDraws_.push_back(&d);
      continue;
    }
    const Mesh* m = MeshFor(d);
    if (!m || m->count == 0) continue;
    order.emplace_back(m, instances_.size());
    instances_.push_back({d.world, {}, {}, {}, {}, 0.0f});
  }
  shadow_.Begin(lightVp);
  shadowsDrawn_ = true;
  auto castModels = [&] {
    if (gltfDraws_.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    gltf_.Draw(gltfDraws_, lightVp, Lighting(eye, 1e6f, 2e6f));
    drawCalls_ += static_cast<int>(gltfDraws_.size());
  };
  if (order.empty()) {
    castModels();
    shadow_.End();
    return;
  }
  // Equal meshes become neighbours: casters A, B, A turn into A, A, B and take two draw calls. The
  // instances are then copied in that same order, so position i in order is also position i in the
  // buffer, as BindInstances expects.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MeshInstance> sorted;
  sorted.reserve(order.size());
  for (const auto& o : order) sorted.push_back(instances_[o.second]);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted.size() * sizeof(MeshInstance)), sorted.data(), GL_STREAM_DRAW);
  glUseProgram(castProgram_);
  glUniformMatrix4fv(castVp_, 1, GL_FALSE, glm::value_ptr(lightVp));
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j < order.size() && order[j].first == order[i].first) ++j;
    glBindVertexArray(order[i].first->vao);
    BindInstances(instanceVbo_, i);
    glDrawArraysInstanced(GL_TRIANGLES, 0, order[i].first->count, static_cast<GLsizei>(j - i));
    ++drawCalls_;
    i = j;
  }
  castModels();
  shadow_.End();
}

void WorldRenderer::DrawCamera(const DrawList& list, const CameraView& cam, bool first) {
  const glm::mat4 vp = cam.projection * cam.view;
  const glm::vec3 eye = ToGlm(cam.position);
  const float drawDistance = std::min(quality.drawDistance, cam.farClipPlane);
  // The fog ends no later than the draw distance, so that meshes fade out before they are cut off.
  // With a look of 200 to 500 m and a draw distance of 300 m, it runs from 150 to 300 m.
  const float fogEnd = std::min(look.fogEnd, drawDistance);
  const float fogStart = std::min(look.fogStart, fogEnd * 0.5f);
  auto visible = [&](int layer) { return (cam.cullingMask >> (layer & 31)) & 1u; };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin primitives (planes, quads) show from both sides
  // kLitFs flips normals by gl_FrontFacing, so with the other winding faces would be lit from the
  // wrong side.
  glFrontFace(GL_CW);       // the game's axes are left-handed (see draw_list.h)
  const glm::vec3 sun = quality.sunLight ? look.lightColor : glm::vec3(0.0f);
  const glm::vec3 ambient = quality.sunLight ? look.ambient : glm::vec3(1.0f);
  // Front to back for the opaque world: the meshes, then the terrain around them, then the
  // sky where nothing else is (pixels already covered are not shaded again).
  DrawMeshes(list, cam, vp, drawDistance, fogStart, fogEnd, [&] {
    for (const auto& [shape, d] : terrains_) {
      if (!visible(d->layer)) continue;
      terrain_.Draw(*shape, vp, look, sun, ambient, eye, fogStart, fogEnd, &shadow_, shadowsDrawn_ ? kShadowStrength : 0.0f);
      ++drawCalls_;
    }
    if (first) {
      sky_.Draw(vp, eye, look, 0.0f);
      ++drawCalls_;
    }
  });

  // Ribbons: blended, depth-tested, no depth writes.
  stream_.clear();
  // Ribbons turn towards the eye, so they are built anew for each camera; all of them go out in
  // one draw call.
  for (const LineDraw& l : list.lines)
    if (visible(l.layer)) AppendRibbon(list, l, eye);
  if (!stream_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glUseProgram(ribbonProgram_);
    glUniformMatrix4fv(ribVp_, 1, GL_FALSE, glm::value_ptr(vp));
    ribAir_.Set(look, eye, fogStart, fogEnd);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream_.size() * sizeof(ColorVertex)), stream_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(stream_.size()));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
  }

  EffectView ev;
  ev.viewProjection = vp;
  ev.view = cam.view;
  ev.eye = eye;
  ev.cullingMask = cam.cullingMask;
  ev.drawDistance = drawDistance;
  ev.fogStart = fogStart;
  ev.fogEnd = fogEnd;
  ev.stride = static_cast<size_t>(std::max(1, quality.particleStride));
  effects_.Draw(list, first ? scorch_.marks() : std::vector<ScorchMark>{}, ev, look);
}

void WorldRenderer::DrawMeshes(const DrawList& list, const CameraView& cam, const glm::mat4& vp, float drawDistance,
                               float fogStart, float fogEnd, const std::function<void()>& afterOpaque) {
  const glm::vec3 eye = ToGlm(cam.position);
  glUseProgram(litProgram_);
  const glm::vec3 light = glm::normalize(look.lightDirection);
  glUniform3fv(litLightDir_, 1, glm::value_ptr(light));
  // Without the sun the meshes show their own colour under flat light.
  const glm::vec3 sun = quality.sunLight ? look.lightColor : glm::vec3(0.0f);
  const glm::vec3 ambient = quality.sunLight ? look.ambient : glm::vec3(1.0f);
  glUniform3fv(litLightColor_, 1, glm::value_ptr(sun));
  glUniform3fv(litAmbient_, 1, glm::value_ptr(ambient));
  glUniformMatrix4fv(litMvp_, 1, GL_FALSE, glm::value_ptr(vp));
  litAir_.Set(look, eye, fogStart, fogEnd);
  shadow_.Use(litShadowMap_, litShadowMatrix_, litShadowStrength_, 5, shadowsDrawn_ ? kShadowStrength : 0.0f);

  // The visible meshes as instances, opaque ones first, each pass grouped by geometry.
  struct Item {
    int pass;
    const Mesh* mesh;
    size_t instance;
  };
  std::vector<Item> items;
  instances_.clear();
  gltfDraws_.clear();
  gltfBlended_.clear();
  gltfHeat_.clear();
  for (const MeshDraw& d : list.meshes) {
    if (!((cam.cullingMask >> (d.layer & 31)) & 1u) || d.color.w <= 0.0f) continue;
    // The distance is to the mesh's origin, so its radius is added: a large object stays until all
    // of it is out of range.
    if (glm::distance(glm::vec3(d.world[3]), eye) > drawDistance + MaxAxisScale(d.world)) continue;
    if (gltf_.Ready(d)) {
      const bool blended = d.color.w < 0.999f;
      (blended ? gltfBlended_ : gltfDraws_).push_back(&d);
      // Kept in step with gltfDraws_: entry i is the warmth of model i. See-through models have
      // none, as their alpha goes to the blend.
      if (!blended) gltfHeat_.push_back(HeatOf(d));
      continue;
    }
    const Mesh* m = MeshFor(d);
    if (!m || m->count == 0) continue;
    const glm::mat4 pose = DrawnPose(d);
    // The inverse transpose keeps normals at right angles to their surface under uneven scale: a
    // pose scaled by (2, 1, 1) scales normals by (0.5, 1, 1). The shader restores their length.
    const glm::mat3 nrm = glm::transpose(glm::inverse(glm::mat3(pose)));
    items.push_back({d.color.w < 0.999f ? 1 : 0, m, instances_.size()});
    instances_.push_back({pose, nrm[0], nrm[1], nrm[2], ToGlm(d.color), HeatOf(d)});
  }
  meshesDrawn_ += static_cast<int>(items.size() + gltfDraws_.size() + gltfBlended_.size());
  ModelLighting lighting = Lighting(eye, fogStart, fogEnd);
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.pass != b.pass ? a.pass < b.pass : a.mesh < b.mesh;
  });
  std::vector<MeshInstance> sorted;
  sorted.reserve(items.size());
  for (const Item& it : items) sorted.push_back(instances_[it.instance]);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted.size() * sizeof(MeshInstance)), sorted.data(), GL_STREAM_DRAW);
  // Opaque, then see-through: the batches, then the glTF models of the pass.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      afterOpaque();
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
    }
    // Bound again in each pass, because afterOpaque and gltf_.Draw run in between and may bind
    // other programs. The uniforms set above belong to the program and stay.
    glUseProgram(litProgram_);
    glUniform1i(litHeat_, pass);
    for (size_t i = 0; i < items.size();) {
      if (items[i].pass != pass) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < items.size() && items[j].pass == pass && items[j].mesh == items[i].mesh) ++j;
      glBindVertexArray(items[i].mesh->vao);
      BindInstances(instanceVbo_, i);
      glDrawArraysInstanced(GL_TRIANGLES, 0, items[i].mesh->count, static_cast<GLsizei>(j - i));
      ++drawCalls_;
      i = j;
    }
    const std::vector<const MeshDraw*>& models = pass == 0 ? gltfDraws_ : gltfBlended_;
    if (!models.empty()) {
      lighting.heat = pass == 0 ? &gltfHeat_ : nullptr;
      gltf_.Draw(models, vp, lighting);
      drawCalls_ += static_cast<int>(models.size());
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Adds one line to stream_ as flat quads, one per segment, each turned to face the eye. The caller
// clears stream_ first and draws it afterwards.
void WorldRenderer::AppendRibbon(const DrawList& list, const LineDraw& line, const glm::vec3& eye) {
  if (line.pointCount < 2) return;
  const glm::vec4 base = ToGlm(line.color);
  const uint32_t n = line.pointCount;
  auto point = [&](uint32_t i) { return ToGlm(list.linePoints[line.firstPoint + i]); };
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const glm::vec3 a = point(i), b = point(i + 1);
    const glm::vec3 dir = b - a;
    // Repeated points have no direction, and further down a segment that points straight at the
    // eye has no side. Both are skipped, since normalising a zero vector would give NaN corners.
    if (glm::dot(dir, dir) < 1e-12f) continue;
    // The share of the way is counted in points, not in length. With 5 points the second segment
    // runs from 0.25 to 0.5, so a width going from 1 to 0 is 0.75 at its start and 0.5 at its end.
    const float ta = static_cast<float>(i) / static_cast<float>(n - 1), tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const float wa = line.startWidth + (line.endWidth - line.startWidth) * ta;
    const float wb = line.startWidth + (line.endWidth - line.startWidth) * tb;
    glm::vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
    if (glm::dot(side, side) < 1e-12f) continue;
    // Half a unit long, because the width is laid off to both sides: a width of 2 puts the edges 1
    // from the line.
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

}  // namespace dovra::app
