#pragma once
// Draws the 3D world of a DrawList (engine/render/draw_list.h) with OpenGL: for each camera,
// lowest depth first, the meshes lit by one directional light and faded into fog, then the
// lines and trails as camera-facing ribbons and the particles as camera-facing round
// billboards (both blended, without depth writes).
#include "engine/render/quality_levels.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/model_renderer.h"
#include "engine/render/draw_list.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

struct WorldLook {
  glm::vec3 lightDirection{-0.4f, -1.0f, 0.3f};  // world, the way the light travels
  glm::vec3 lightColor{1.0f, 0.96f, 0.9f};
  glm::vec3 ambient{0.38f, 0.42f, 0.48f};
  glm::vec3 skyColor{0.55f, 0.68f, 0.82f};       // clear colour and fog colour
  float fogStart = 120.0f;                       // metres from the camera
  float fogEnd = 700.0f;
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
  void Draw(const DrawList& list, int width, int height);

  WorldLook look;
  // A colour laid over every pixel of the world as it is shaded, with this alpha (the
  // interface's full-screen filters; zero alpha: none).
  glm::vec4 tint{0.0f};
  // What the engine's current quality level lets the renderer spend (quality_levels.h).
  QualityLevel quality = QualityLevels()[kDefaultQualityLevel];

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct ColorVertex {
    glm::vec3 position;
    glm::vec2 uv;  // particles: -1..1 across the square, for the round mask
    glm::vec4 color;
  };
  const Mesh* MeshFor(const MeshDraw& d);
  Mesh Upload(const struct MeshGeometry& g);
  void DrawCamera(const DrawList& list, const CameraView& cam);
  void AppendRibbon(const DrawList& list, const LineDraw& line, const glm::vec3& eye);
  void AppendParticle(const ParticleDraw& p, const glm::vec3& right, const glm::vec3& up);

  AssetCache& assets_;
  Logger& log_;
  GLuint litProgram_ = 0, colorProgram_ = 0;
  GLint litMvp_ = -1, litModel_ = -1, litNormal_ = -1, litColor_ = -1, litLightDir_ = -1, litLightColor_ = -1,
        litAmbient_ = -1, litEye_ = -1, litFogColor_ = -1, litFog_ = -1, litTint_ = -1;
  GLint colMvp_ = -1, colRound_ = -1, colEye_ = -1, colFogColor_ = -1, colFog_ = -1, colTint_ = -1;
  std::map<int, Mesh> primitives_;
  std::map<std::string, Mesh, std::less<>> models_;  // a failed model maps to the cube
  GLuint streamVao_ = 0, streamVbo_ = 0;
  std::vector<ColorVertex> stream_;
  ModelRenderer gltf_;  // the glTF models (app/model_renderer.h)
  std::vector<const MeshDraw*> gltfDraws_;
};

}  // namespace dovra::app
