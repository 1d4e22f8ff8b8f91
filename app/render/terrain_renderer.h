#pragma once
// Draws terrains (terrain.h) with their four blended ground textures, lit by the sun with its
// shadows and faded into the sky's fog. Each ground object's terrain is built on first sight
// and rebuilt only when the ground moves.
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/render/atmosphere.h"
#include "app/render/terrain.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

class ShadowMap;

class TerrainRenderer {
 public:
  TerrainRenderer(AssetCache& assets, Logger& log) : assets_(assets), log_(log) {}
  ~TerrainRenderer();
  TerrainRenderer(const TerrainRenderer&) = delete;
  TerrainRenderer& operator=(const TerrainRenderer&) = delete;

  bool Init(std::string* error);
  // Whether a mesh path names a terrain file.
  static bool IsTerrain(std::string_view path);
  // The terrain named `path` over the ground box `world` (a unit cube's pose); null when the
  // file cannot be read (logged once).
  const TerrainShape* Prepare(const std::string& path, const glm::mat4& world);
  // Draws a prepared terrain.
  void Draw(const TerrainShape& shape, const glm::mat4& viewProjection, const WorldLook& look, const glm::vec3& sun,
            const glm::vec3& ambient, const glm::vec3& eye, float fogStart, float fogEnd, const ShadowMap* shadow,
            float shadowStrength);

 private:
  struct Built {
    glm::mat4 world{0.0f};
    std::unique_ptr<TerrainShape> shape;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  AssetCache& assets_;
  Logger& log_;
  GLuint program_ = 0;
  GLuint textures_[4] = {};
  GLint uVp_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uTile_ = -1;
  GLint uShadowMap_ = -1, uShadowMatrix_ = -1, uShadowStrength_ = -1;
  AtmosphereUniforms air_;
  std::map<std::string, Built, std::less<>> terrains_;
  std::map<std::string, bool, std::less<>> failed_;
};

}  // namespace dovra::app
