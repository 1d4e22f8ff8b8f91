#pragma once
// Draws the glTF models of a DrawList (a MeshDraw whose `model` path ends in .glb or .gltf):
// every node that holds a mesh, at the node's place in the model's hierarchy, in its base
// colour times its vertex colours (the baked occlusion) times its base-colour picture, lit
// like the rest of the world. The renderer's colour tints the painted materials (all of a
// model without paint, see ModelPrimitive::tinted); its alpha fades the whole model.
//
// Models move by their own animations: a model with an animation named "spin" (the rotors of
// drones and helicopters) loops it on the game's clock; a skinned model (a soldier) plays
// "walk" while its Animator's "Idle" is false, "fire" once it is true, and "die" once from the
// moment its Animator is disabled (the soldier died), holding the last frame. Skinning is done
// on the CPU, as the models are small. Beyond kFarMetres a model with a far version
// (ModelCache::FarPath) draws that instead.
//
// A model that is missing or cannot be read (ModelCache logs why) is drawn by the caller as
// the unit cube.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/model_asset.h"
#include "app/model_cache.h"
#include "engine/render/draw_list.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

struct ModelLighting {
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // world, unit, the way the light travels
  glm::vec3 lightColor{1.0f};
  glm::vec3 ambient{0.4f};
  glm::vec3 eye{0.0f};
  glm::vec3 fogColor{0.5f};
  glm::vec2 fog{100.0f, 500.0f};  // start, end (metres)
  glm::vec4 worldTint{0.0f};      // laid over the shaded colour with its alpha (WorldRenderer::tint)
  // Per draw, the warmth written as the pixel's alpha for the thermal look; null: the colour's
  // own alpha (for blended draws).
  const std::vector<float>* heat = nullptr;
};

class ModelRenderer {
 public:
  static constexpr float kFarMetres = 70.0f;

  ModelRenderer(AssetCache& assets, Logger& log);
  ~ModelRenderer();
  ModelRenderer(const ModelRenderer&) = delete;
  ModelRenderer& operator=(const ModelRenderer&) = delete;

  // False (with an error line) when the shader cannot be built.
  bool Init();
  // Loads the draw's model on first use: true when it can be drawn.
  bool Ready(const MeshDraw& d);
  // Draws models that are Ready, with the blending and depth writes the caller set.
  void Draw(const std::vector<const MeshDraw*>& draws, const glm::mat4& viewProjection, const ModelLighting& light);

 private:
  struct GpuPrimitive {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    GLuint texture = 0;
    glm::vec4 baseColor{1.0f};
    glm::vec3 emissive{0.0f};
    bool tinted = true;
    const ModelPrimitive* source = nullptr;  // for skinning
  };
  struct GpuModel {
    const ModelAsset* asset = nullptr;  // null: it cannot be drawn
    std::vector<std::vector<GpuPrimitive>> meshes;  // by mesh index
    std::vector<GLuint> textures;
    int spin = -1, walk = -1, fire = -1, die = -1;
    std::string far;  // the coarse version's path, "" when there is none
    std::vector<glm::mat4> rest;  // node matrices of the rest pose (most models never move)
  };
  struct Playing {
    int animation = -1;
    double start = 0.0;
    int64_t seenFrame = 0;
  };
  // The uploaded model, or null when it cannot be drawn.
  GpuModel* Get(std::string_view path);
  void Upload(GpuModel& m);
  // The animation `d` shows now and how far into it (seconds); false for the rest pose.
  bool Choose(const MeshDraw& d, const GpuModel& m, int& animation, float& seconds, bool& loop);

  ModelCache cache_;
  Logger& log_;
  GLuint program_ = 0;
  GLint mvp_ = -1, model_ = -1, normal_ = -1, tint_ = -1, base_ = -1, emissive_ = -1, useTex_ = -1, tex_ = -1, lightDir_ = -1,
        lightColor_ = -1, ambient_ = -1, eye_ = -1, fogColor_ = -1, fog_ = -1, worldTint_ = -1, heat_ = -1;
  std::map<std::string, GpuModel, std::less<>> models_;
  std::map<const void*, Playing> playing_;
  int64_t frame_ = 0;
  std::vector<glm::mat4> globals_, joints_;
  std::vector<ModelVertex> skinned_;
};

}  // namespace dovra::app
