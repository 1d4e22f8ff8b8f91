#pragma once
// The ground as players see it: a height-mapped terrain with grass, dirt, sand and rock blended
// over it. It is only a picture: the ground's collider stays as it is, so the terrain keeps
// the ground's top surface flat across the whole ground box and raises its hills outside it,
// out to the horizon.
//
// A ground object names a terrain file as its mesh ("terrain/NAME.json"):
//   seed      the hills' and patches' random seed (whole number)
//   hills     the hills' greatest height above the ground (metres)
//   ramp      how far beyond the ground's edge the hills reach their height (metres)
//   extent    how far the terrain reaches from the ground's centre (metres)
//   cells     grid cells per side
//   tile      metres per repeat of the ground textures
//   dirt, sand  how much of the flat ground shows dirt paths and sandy patches (0..1)
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"

namespace dovra::app {

struct TerrainRecipe {
  int seed = 1;
  float hills = 40.0f, ramp = 160.0f, extent = 1000.0f;
  int cells = 128;
  float tile = 6.0f;
  float dirt = 0.3f, sand = 0.15f;
};

// Empty with `error` set when the text is not a terrain file.
std::optional<TerrainRecipe> ParseTerrainRecipe(const std::string& json, std::string* error);

// The terrain's shape over a ground box: centred at `center` (its top surface's middle), the
// box half `halfX` by `halfZ` metres.
class TerrainShape {
 public:
  TerrainShape(const TerrainRecipe& recipe, const glm::vec3& center, float halfX, float halfZ);
  // The surface's height (world y) at a world position: the ground's top over the box.
  float Height(float x, float z) const;
  // The blend of grass, dirt, sand and rock there (sums to 1).
  glm::vec4 Weights(float x, float z) const;
  const TerrainRecipe& recipe() const { return recipe_; }
  const glm::vec3& center() const { return center_; }

 private:
  float Noise(float x, float z, float scale, int octaves, int salt) const;
  float Outside(float x, float z) const;  // metres beyond the box's edge (0 inside)

  TerrainRecipe recipe_;
  glm::vec3 center_;
  float halfX_, halfZ_;
};

struct TerrainVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 weights;
};

struct TerrainMesh {
  std::vector<TerrainVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

TerrainMesh BuildTerrainMesh(const TerrainShape& shape);

}  // namespace dovra::app
