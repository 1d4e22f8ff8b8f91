/*
 * Uploads models to OpenGL on first use and draws them posed, lit and fogged with one shader. Init
 * has to succeed before Draw, and a GL context must be current for both as well as for Ready and
 * the destructor. For each draw, Get finds the uploaded model, Choose picks an animation and a
 * time, and Pose turns those into node matrices, from which the nodes that hold a mesh are drawn.
 * Start times live in playing_ between frames, while globals_, joints_ and skinned_ are scratch
 * space refilled as needed.
 */
#include "app/model_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "app/texture_cache.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/runtime/runtime.h"

namespace dovra::app {

namespace {

// The world position is passed on beside the clip position because the fog is measured as a world
// distance from the eye.
const char* kVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = uNormal * aNormal;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Sun and sky light: the ambient light is stronger from above (sky) than from below (ground).
const char* kFs = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uTint;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform float uUseTex;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec4 uWorldTint;
uniform float uHeat;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec4 albedo = uTint * uBase * vColor;
  if (uUseTex > 0.5) albedo *= texture(uTex, vUv);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float sky = 0.75 + 0.35 * n.y;
  vec3 lit = albedo.rgb * (uAmbient * sky + uLightColor * diffuse) + uEmissive * uTint.rgb;
  float fog = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(mix(lit, uFogColor, fog), uWorldTint.rgb, uWorldTint.a), uHeat >= 0.0 ? uHeat : albedo.a);
}
)";

glm::vec4 ToGlm(const Vec4& c) { return glm::vec4(c.x, c.y, c.z, c.w); }

// Describes ModelVertex to the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound before the call. Locations 0 to 3 match
// the inputs of kVs. Joints and weights get no attribute, since skinning happens before the
// vertices reach the buffer.
void SetAttributes() {
  const GLsizei stride = sizeof(ModelVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, color)));
}

}  // namespace

ModelRenderer::ModelRenderer(AssetCache& assets, Logger& log) : cache_(assets, log), log_(log) {}

ModelRenderer::~ModelRenderer() {
  for (auto& [path, m] : models_) {
    for (auto& mesh : m.meshes)
      for (GpuPrimitive& p : mesh) {
        glDeleteBuffers(1, &p.vbo);
        glDeleteBuffers(1, &p.ebo);
        glDeleteVertexArrays(1, &p.vao);
      }
    // Textures belong to the model and not to a primitive, as several primitives may use the same
    // image; deleting them here frees each one once.
    if (!m.textures.empty()) glDeleteTextures(static_cast<GLsizei>(m.textures.size()), m.textures.data());
  }
  if (program_) glDeleteProgram(program_);
}

bool ModelRenderer::Init() {
  std::string err;
  program_ = BuildProgram(kVs, kFs, &err);
  if (!program_) {
    log_.Error("Renderer: cannot build the model shader: " + err);
    return false;
  }
  // A name the linked program does not use gives -1, which the glUniform calls silently ignore.
  auto u = [&](const char* n) { return glGetUniformLocation(program_, n); };
  mvp_ = u("uMvp");
  model_ = u("uModel");
  normal_ = u("uNormal");
  tint_ = u("uTint");
  base_ = u("uBase");
  emissive_ = u("uEmissive");
  useTex_ = u("uUseTex");
  tex_ = u("uTex");
  lightDir_ = u("uLightDir");
  lightColor_ = u("uLightColor");
  ambient_ = u("uAmbient");
  eye_ = u("uEye");
  fogColor_ = u("uFogColor");
  fog_ = u("uFog");
  worldTint_ = u("uWorldTint");
  heat_ = u("uHeat");
  return true;
}

// A model that failed is stored too, with a null asset, so later calls return null straight from
// the map. Map entries do not move when others are added, so a returned pointer survives further
// calls; Draw relies on this when it asks for the far version while holding the near one.
ModelRenderer::GpuModel* ModelRenderer::Get(std::string_view path) {
  auto it = models_.find(path);
  if (it == models_.end()) {
    GpuModel m;
    m.asset = cache_.Get(path);
    if (m.asset) {
      Upload(m);
      m.far = cache_.FarPath(path);
    }
    it = models_.emplace(std::string(path), std::move(m)).first;
  }
  return it->second.asset ? &it->second : nullptr;
}

// Fills the lists in the asset's own order, so the image and mesh indices in the asset also index
// m.textures and m.meshes.
void ModelRenderer::Upload(GpuModel& m) {
  const ModelAsset& a = *m.asset;
  for (const ModelImage& img : a.images) {
    const GLuint t = CreateRgbaTexture(img.width, img.height, img.rgba.data());
    glBindTexture(GL_TEXTURE_2D, t);
    // Texture coordinates may run outside 0 to 1, and glTF's default is to repeat the image there.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m.textures.push_back(t);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  for (const ModelMesh& mesh : a.meshes) {
    std::vector<GpuPrimitive> prims;
    for (const ModelPrimitive& p : mesh.primitives) {
      GpuPrimitive g;
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      // The buffer of a skinned mesh is rewritten while drawing, hence the dynamic hint; its size
      // is fixed here.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(ModelVertex)), p.vertices.data(),
                   mesh.skinned ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
      SetAttributes();
      // The vertex array records the index buffer bound while it is bound itself, so this must
      // come before the array is unbound; Draw then only binds the array.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(uint32_t)), p.indices.data(), GL_STATIC_DRAW);
      glBindVertexArray(0);
      g.count = static_cast<GLsizei>(p.indices.size());
      g.texture = p.image >= 0 ? m.textures[static_cast<size_t>(p.image)] : 0;
      g.baseColor = p.baseColor;
      g.emissive = p.emissive;
      g.tinted = p.tinted;
      // Points into the asset, which cache_ owns, so the asset's primitive list must not change
      // after the upload.
      g.source = &p;
      prims.push_back(g);
    }
    m.meshes.push_back(std::move(prims));
  }
  a.Pose(-1, 0.0f, false, m.rest);
  m.spin = a.FindAnimation("spin");
  m.walk = a.FindAnimation("walk");
  m.fire = a.FindAnimation("fire");
  m.die = a.FindAnimation("die");
}

// The path test comes first so that a draw of another kind never reaches Get, which would log it
// as a broken model.
bool ModelRenderer::Ready(const MeshDraw& d) { return ModelCache::IsModelPath(d.model) && Get(d.model); }

bool ModelRenderer::Choose(const MeshDraw& d, const GpuModel& m, int& animation, float& seconds, bool& loop) {
  if (!d.renderer) return false;
  const Time& time = d.renderer->rt().time();
  const double now = time.time;
  // Draw measures the age of the entries in playing_ against this highest frame number.
  frame_ = std::max(frame_, time.frameCount);
  loop = true;
  if (!d.skinned) {
    if (m.spin < 0) return false;
    animation = m.spin;
    // The time is the clock itself and not a start time per object, so copies of one model turn in
    // step.
    seconds = static_cast<float>(now);
    return true;
  }
  const Animator* anim = d.renderer->GetComponentInParent<Animator>();
  int want = m.walk;
  if (anim && !anim->enabled()) want = m.die, loop = false;
  else if (anim && anim->GetBool("Idle")) want = m.fire;
  if (want < 0) return false;
  Playing& p = playing_[d.renderer];
  // Starts from the first key when the animation changes or the draw missed a frame. Last seen in
  // frame 10, it plays on in frame 11 (11 < 11 is false) and starts again in frame 12 (11 < 12).
  // Being drawn twice in one frame restarts nothing.
  if (p.animation != want || p.seenFrame + 1 < time.frameCount) {
    p.animation = want;
    p.start = now;
  }
  p.seenFrame = time.frameCount;
  animation = want;
  // With a start at 12.0, a clock of 12.5 and a speed of 2, this gives 1 second into the
  // animation.
  seconds = static_cast<float>((now - p.start) * (anim ? anim->speed : 1.0f));
  return true;
}

void ModelRenderer::Draw(const std::vector<const MeshDraw*>& draws, const glm::mat4& viewProjection, const ModelLighting& light) {
  // An entry last seen in frame 10 stays while frame_ is 12 and goes once it is 13. This runs
  // before the early return below, so a call without draws still clears old entries.
  for (auto it = playing_.begin(); it != playing_.end();)  // forget soldiers that are gone
    it = it->second.seenFrame + 2 < frame_ ? playing_.erase(it) : std::next(it);
  if (draws.empty()) return;
  glUseProgram(program_);
  glUniform3fv(lightDir_, 1, glm::value_ptr(light.lightDirection));
  glUniform3fv(lightColor_, 1, glm::value_ptr(light.lightColor));
  glUniform3fv(ambient_, 1, glm::value_ptr(light.ambient));
  glUniform3fv(eye_, 1, glm::value_ptr(light.eye));
  glUniform3fv(fogColor_, 1, glm::value_ptr(light.fogColor));
  glUniform2fv(fog_, 1, glm::value_ptr(light.fog));
  glUniform4fv(worldTint_, 1, glm::value_ptr(light.worldTint));
  // A negative heat makes the shader write the colour's own alpha; it is reset here because
  // uniforms keep their values from the previous call.
  glUniform1f(heat_, -1.0f);
  glUniform1i(tex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (size_t i = 0; i < draws.size(); ++i) {
    const MeshDraw* d = draws[i];
    // Heat is looked up by position, so the list must run parallel to draws.
    if (light.heat && i < light.heat->size()) glUniform1f(heat_, (*light.heat)[i]);
    GpuModel* gm = Get(d->model);
    if (!gm) continue;
    // The fourth column of the world matrix is the object's position. If the far version cannot be
    // loaded, the near model stays in use.
    if (!gm->far.empty() && glm::distance(glm::vec3(d->world[3]), light.eye) > kFarMetres)
      if (GpuModel* far = Get(gm->far)) gm = far;
    GpuModel& m = *gm;
    const ModelAsset& a = *m.asset;
    int animation = -1;
    float seconds = 0.0f;
    bool loop = true;
    if (!Choose(*d, m, animation, seconds, loop)) animation = -1;
    if (animation >= 0) a.Pose(animation, seconds, loop, globals_);
    const std::vector<glm::mat4>& globals = animation >= 0 ? globals_ : m.rest;
    // Read from the right: the mirror to the game's axes acts first, then the object's placement.
    // The node matrices on its right therefore stay in glTF's axes.
    const glm::mat4 objectToWorld = d->world * kGltfToGame;
    // Unpainted primitives take white with the renderer's alpha, so they fade with the rest but
    // keep their own colour.
    const glm::vec4 tint = ToGlm(d->color), fadeOnly(1.0f, 1.0f, 1.0f, tint.a);
    for (size_t n = 0; n < a.nodes.size(); ++n) {
      const ModelNode& node = a.nodes[n];
      if (node.mesh < 0) continue;
      const glm::mat4 world = objectToWorld * globals[n];
      // glTF keeps counter-clockwise fronts in its right-handed axes; the mirror to the game's
      // axes (and any mirroring scale) turns that around.
      glFrontFace(glm::determinant(glm::mat3(world)) < 0.0f ? GL_CCW : GL_CW);
      const bool skin = a.meshes[static_cast<size_t>(node.mesh)].skinned && node.skin >= 0;
      // The joint matrices lead to the space of this node, so the same world matrix serves skinned
      // and rigid meshes.
      if (skin) a.JointMatrices(static_cast<int>(n), globals, joints_);
      const glm::mat4 mvp = viewProjection * world;
      // The inverse transpose keeps normals at right angles to the surface under uneven scaling;
      // the shader restores their length.
      const glm::mat3 nrm = glm::transpose(glm::inverse(glm::mat3(world)));
      glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
      glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(world));
      glUniformMatrix3fv(normal_, 1, GL_FALSE, glm::value_ptr(nrm));
      for (const GpuPrimitive& p : m.meshes[static_cast<size_t>(node.mesh)]) {
        glBindVertexArray(p.vao);
        if (skin) {
          // Objects sharing a model also share its vertex buffer, so the pose has to be written
          // again right before each draw call.
          SkinVertices(*p.source, joints_, skinned_);
          glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
          glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(skinned_.size() * sizeof(ModelVertex)), skinned_.data());
        }
        glUniform4fv(tint_, 1, glm::value_ptr(p.tinted ? tint : fadeOnly));
        glUniform4fv(base_, 1, glm::value_ptr(p.baseColor));
        glUniform3fv(emissive_, 1, glm::value_ptr(p.emissive));
        glUniform1f(useTex_, p.texture ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glDrawElements(GL_TRIANGLES, p.count, GL_UNSIGNED_INT, nullptr);
      }
    }
  }
  // Leaves no texture or vertex array bound, culling off and clockwise fronts for whatever is
  // drawn next.
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
}

}  // namespace dovra::app
