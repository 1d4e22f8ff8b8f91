/*
 * Builds GPU meshes for terrain files on demand and draws them with four blended textures, sun
 * shadows and fog. Init compiles the program and ties its ground samplers to fixed texture units.
 * Prepare then returns a shape for a path and pose, building its buffers when needed, and Draw
 * finds those buffers again by the shape's address. The map of built terrains owns shapes and GL
 * buffers alike, so a shape must come from this renderer's own Prepare.
 */
#include "app/render/terrain_renderer.h"

#include <cstddef>
#include <fstream>
#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "app/render/shadow_map.h"
#include "app/render/world_texture.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace dovra::app {

namespace {

// uEye, uFog and FogColor come from the atmosphere code that Init puts in front. Fog eases in
// between its two distances: with a start of 100 and an end of 300, a vertex 200 away is half
// fogged.
const char* kTerrainVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aWeights;
uniform mat4 uVp;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vWeights;
out vec4 vFog;  // the fog's colour and amount, worked out per vertex (it changes slowly over the ground)
void main() {
  vWorld = aPos;
  vNormal = aNormal;
  vWeights = aWeights;
  vec3 d = aPos - uEye;
  float dist = max(length(d), 0.001);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vFog = vec4(FogColor(d / dist), f * f * (3.0 - 2.0 * f));
  gl_Position = uVp * vec4(aPos, 1.0);
}
)";

// Cubing the weights sharpens the border between grounds. Two grounds of equal weight 0.5 with
// grey levels 0.6 and 0.2 get 0.75 and 0.45 before cubing, and the brighter one ends with about 82
// percent of the colour.
const char* kTerrainFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vWeights;
in vec4 vFog;
uniform sampler2D uGrass;
uniform sampler2D uDirt;
uniform sampler2D uSand;
uniform sampler2D uRock;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uTile;
out vec4 fragColor;
void main() {
  vec2 uv = vWorld.xz / uTile;
  // Only the grounds that show here are read (most of the ground is one or two of them).
  vec3 g = vec3(0.0), d = vec3(0.0), s = vec3(0.0), r = vec3(0.0);
  if (vWeights.x > 0.01) g = texture(uGrass, uv).rgb;
  if (vWeights.y > 0.01) d = texture(uDirt, uv * 0.8).rgb;
  if (vWeights.z > 0.01) s = texture(uSand, uv * 0.6).rgb;
  if (vWeights.w > 0.01) r = texture(uRock, vec2(uv.x + vWorld.y * 0.15, uv.y) * 0.5).rgb;
  // Height-aware blend: where two grounds meet, the brighter grain of each shows through.
  // (Weights are clamped: at a triangle's edge they may be extrapolated below 0.)
  vec4 w = max(vWeights, vec4(0.0)) * vec4(0.6 + dot(g, vec3(0.5)), 0.6 + dot(d, vec3(0.5)), 0.6 + dot(s, vec3(0.5)), 0.6 + dot(r, vec3(0.5)));
  w = w * w * w;
  vec3 albedo = (g * w.x + d * w.y + s * w.z + r * w.w) / max(w.x + w.y + w.z + w.w, 1e-4);
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0) * Shadow(vWorld, n);
  vec3 lit = albedo * (uAmbient + uLightColor * diffuse);
  fragColor = vec4(Tinted(mix(lit, vFog.rgb, vFog.a)), 0.08);
}
)";

}  // namespace

TerrainRenderer::~TerrainRenderer() {
  for (auto& [k, b] : terrains_) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    glDeleteVertexArrays(1, &b.vao);
  }
  // GL ignores the name 0, so this also holds when Init stopped before the textures were loaded.
  glDeleteTextures(4, textures_);
  if (program_) glDeleteProgram(program_);
}

// Looks at the name alone; whether the file exists is checked in Prepare.
bool TerrainRenderer::IsTerrain(std::string_view path) {
  return path.starts_with("terrain/") && path.ends_with(".json");
}

bool TerrainRenderer::Init(std::string* error) {
  // GLSL needs functions declared before use, so the shared code with Tinted and Shadow goes ahead
  // of the main shader.
  const std::string fs = std::string(kAtmosphereGlsl) + kShadowGlsl + kTerrainFs;
  const std::string vs = std::string(kAtmosphereGlsl) + kTerrainVs;
  program_ = BuildProgram(vs.c_str(), fs.c_str(), error);
  if (!program_) return false;
  auto u = [&](const char* n) { return glGetUniformLocation(program_, n); };
  uVp_ = u("uVp");
  uLightDir_ = u("uLightDir");
  uLightColor_ = u("uLightColor");
  uAmbient_ = u("uAmbient");
  uTile_ = u("uTile");
  uShadowMap_ = u("uShadowMap");
  uShadowMatrix_ = u("uShadowMatrix");
  uShadowStrength_ = u("uShadowStrength");
  air_.Find(program_);
  // glUniform1i writes to the program in use, so it must be bound before the loop sets the
  // samplers.
  glUseProgram(program_);
  const char* names[4] = {"uGrass", "uDirt", "uSand", "uRock"};
  const char* files[4] = {"textures/ground_grass.png", "textures/ground_dirt.png", "textures/ground_sand.png",
                          "textures/ground_rock.png"};
  const unsigned plain[4] = {0x5a8a3cffu, 0x7a5a3cffu, 0xcab890ffu, 0x7a7874ffu};
  for (int i = 0; i < 4; ++i) {
    textures_[i] = LoadWorldTexture(assets_, log_, files[i], true, plain[i]);
    glBindTexture(GL_TEXTURE_2D, textures_[i]);  // bilinear from the nearest mip: half the reads of trilinear
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // The grounds take units 1 to 4. Draw binds the textures in the same order and gives the
    // shadow map unit 5, so these numbers must change together.
    glUniform1i(u(names[i]), 1 + i);
  }
  glUseProgram(0);
  return true;
}

const TerrainShape* TerrainRenderer::Prepare(const std::string& path, const glm::mat4& world) {
  auto it = terrains_.find(path);
  // The pose is compared exactly, so even a tiny move reads the file again and rebuilds the mesh.
  if (it != terrains_.end() && it->second.world == world) return it->second.shape.get();
  // A failed path is not tried again during this renderer's life, which also keeps the error from
  // being logged each frame.
  if (failed_.count(path)) return nullptr;
  // This text stands when the file does not exist; otherwise the parser replaces it with its own
  // reason on failure.
  std::string err = "not found";
  std::optional<TerrainRecipe> recipe;
  if (assets_.Exists(path)) {
    std::ifstream in(assets_.FullPath(path));
    std::stringstream ss;
    ss << in.rdbuf();
    recipe = ParseTerrainRecipe(ss.str(), &err);
  }
  if (!recipe) {
    log_.Error("Renderer: terrain " + path + " cannot be drawn (" + err + ")");
    failed_[path] = true;
    return nullptr;
  }
  // The box is a unit cube under `world`, so its top middle is (0, 0.5, 0). The length of a matrix
  // column is the box's full size on that axis: 200 gives a half size of 100.
  const glm::vec3 top(world * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
  const float halfX = glm::length(glm::vec3(world[0])) * 0.5f, halfZ = glm::length(glm::vec3(world[2])) * 0.5f;
  Built b;
  if (it != terrains_.end()) {  // the ground moved: the old buffers go
    // The GL names are kept and glBufferData below replaces their contents. The entry is moved out
    // before the erase, and it has to be erased because emplace would not overwrite an existing
    // key.
    b = std::move(it->second);
    terrains_.erase(it);
  } else {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
  }
  b.world = world;
  // On a rebuild this destroys the earlier shape, so a pointer Prepare returned before for this
  // path must no longer be used.
  b.shape = std::make_unique<TerrainShape>(*recipe, top, halfX, halfZ);
  const TerrainMesh mesh = BuildTerrainMesh(*b.shape);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(TerrainVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer's binding is stored in the vertex array, so it is bound while that array is,
  // and Draw needs to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), reinterpret_cast<void*>(offsetof(TerrainVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), reinterpret_cast<void*>(offsetof(TerrainVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), reinterpret_cast<void*>(offsetof(TerrainVertex, weights)));
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(mesh.indices.size());
  // The shape lives on the heap, so its address stays the same while the entry moves into the map.
  return terrains_.emplace(path, std::move(b)).first->second.shape.get();
}

void TerrainRenderer::Draw(const TerrainShape& shape, const glm::mat4& vp, const WorldLook& look, const glm::vec3& sun,
                           const glm::vec3& ambient, const glm::vec3& eye, float fogStart, float fogEnd,
                           const ShadowMap* shadow, float shadowStrength) {
  const Built* b = nullptr;
  // The address is the key here: a shape that is not in the map draws nothing, and no GL state
  // changes.
  for (const auto& [k, t] : terrains_)
    if (t.shape.get() == &shape) b = &t;
  if (!b) return;
  // The program comes first because the uniform calls below, including those inside Use, apply to
  // the current program.
  glUseProgram(program_);
  glUniformMatrix4fv(uVp_, 1, GL_FALSE, glm::value_ptr(vp));
  const glm::vec3 l = glm::normalize(look.lightDirection);
  glUniform3fv(uLightDir_, 1, glm::value_ptr(l));
  glUniform3fv(uLightColor_, 1, glm::value_ptr(sun));
  glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
  glUniform1f(uTile_, shape.recipe().tile);
  air_.Set(look, eye, fogStart, fogEnd);
  // Without a shadow map, strength 0 makes Shadow return full light before it samples, so the map
  // and its matrix can stay unset.
  if (shadow)
    shadow->Use(uShadowMap_, uShadowMatrix_, uShadowStrength_, 5, shadowStrength);
  else
    glUniform1f(uShadowStrength_, 0.0f);
  for (int i = 0; i < 4; ++i) {
    glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, textures_[i]);
  }
  // Leaves unit 0 active, as ShadowMap::Use does, so later texture binds do not replace a ground
  // texture on unit 4.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(b->vao);
  glDrawElements(GL_TRIANGLES, b->count, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

}  // namespace dovra::app
