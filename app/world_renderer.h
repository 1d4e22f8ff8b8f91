#pragma once
// Draws the 3D world of a DrawList (engine/render/draw_list.h) with OpenGL. Per frame: the
// sun's shadow map around the first camera's view (render/shadow_map.h); then for each
// camera, lowest depth first: the sky (render/sky.h) for a camera that sees the default layer,
// the terrains (render/terrain_renderer.h), the meshes lit by the sun with its shadows and
// faded into the sky's fog, the lines and trails as camera-facing ribbons, and the effects
// (render/effects.h); glTF models are drawn by app/model_renderer.h with the meshes and cast
// shadows too. The world is drawn at the render scale and brought to the window through
// the screen look, if any (render/post_process.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/model_renderer.h"
#include "app/render/atmosphere.h"
#include "app/render/effects.h"
#include "app/render/post_process.h"
#include "app/render/shadow_map.h"
#include "app/render/sky.h"
#include "app/render/terrain_renderer.h"
#include "engine/render/draw_list.h"
#include "engine/render/quality_levels.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

// One mesh of a batch: the same geometry is drawn for every instance in one call.
struct MeshInstance {
  glm::mat4 model;
  glm::vec3 n0, n1, n2;  // the normal matrix's columns
  glm::vec4 color;
  float heat;            // warmth for the thermal look, 0..1
};

class WorldRenderer {
 public:
  WorldRenderer(AssetCache& assets, Logger& log);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // False (with an error line) when the shaders cannot be built.
  bool Init();
  // Clears the frame to the sky and draws every camera's view into a viewport of that size.
  // `dt` (seconds since the last frame) ages the scorch marks and moves the sensor's grain.
  void Draw(const DrawList& list, int width, int height, float dt = 0.0f);

  WorldLook look;
  // A colour laid over every pixel of the world as it is shaded, with this alpha (the
  // interface's full-screen filters; zero alpha: none).
  glm::vec4 tint{0.0f};
  // What the engine's current quality level lets the renderer spend (quality_levels.h).
  QualityLevel quality = QualityLevels()[kDefaultQualityLevel];
  // The share of the window's pixels the world is drawn at (0.5 to 1.0).
  float renderScale = 1.0f;
  // Draw calls of the last frame (batches of meshes, terrain, sky, effects).
  int drawCalls() const { return drawCalls_; }
  // Meshes and models drawn in the last frame (each was a draw call of its own before batching).
  int meshesDrawn() const { return meshesDrawn_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct ColorVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  const Mesh* MeshFor(const MeshDraw& d);
  Mesh Upload(const struct MeshGeometry& g);
  void PrepareTerrains(const DrawList& list);
  void DrawShadows(const DrawList& list, const CameraView& cam);
  void DrawCamera(const DrawList& list, const CameraView& cam, bool first);
  // The opaque meshes and models, then `afterOpaque`, then the see-through ones.
  void DrawMeshes(const DrawList& list, const CameraView& cam, const glm::mat4& vp, float drawDistance, float fogStart,
                  float fogEnd, const std::function<void()>& afterOpaque);
  void AppendRibbon(const DrawList& list, const LineDraw& line, const glm::vec3& eye);
  float HeatOf(const MeshDraw& d) const;
  ModelLighting Lighting(const glm::vec3& eye, float fogStart, float fogEnd) const;

  AssetCache& assets_;
  Logger& log_;
  GLuint litProgram_ = 0, ribbonProgram_ = 0;
  GLint litMvp_ = -1, litModel_ = -1, litNormal_ = -1, litColor_ = -1, litLightDir_ = -1, litLightColor_ = -1,
        litAmbient_ = -1, litHeat_ = -1, litShadowMap_ = -1, litShadowMatrix_ = -1, litShadowStrength_ = -1;
  GLint ribVp_ = -1;
  GLuint castProgram_ = 0, instanceVbo_ = 0;
  GLint castVp_ = -1;
  std::vector<MeshInstance> instances_;
  AtmosphereUniforms litAir_, ribAir_;
  std::map<int, Mesh> primitives_;
  std::map<std::string, Mesh, std::less<>> models_;  // a failed model maps to the cube
  GLuint streamVao_ = 0, streamVbo_ = 0;
  std::vector<ColorVertex> stream_;
  Sky sky_;
  ShadowMap shadow_;
  PostProcess post_;
  TerrainRenderer terrain_;
  EffectRenderer effects_;
  ScorchMarks scorch_;
  ModelRenderer gltf_;  // the glTF models (app/model_renderer.h)
  std::vector<const MeshDraw*> gltfDraws_, gltfBlended_;
  std::vector<float> gltfHeat_;
  std::vector<std::pair<const TerrainShape*, const MeshDraw*>> terrains_;  // this frame's
  bool shadowsDrawn_ = false;  // the shadow map holds a recent frame's shadows
  int64_t frame_ = 0;
  bool sensor_ = false;  // this frame has a screen look: warmth is written
  float time_ = 0.0f;
  int drawCalls_ = 0, meshesDrawn_ = 0;
};

}  // namespace dovra::app
