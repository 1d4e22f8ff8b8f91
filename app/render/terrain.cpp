/*
 * Turns a JSON recipe into a height field and then into an indexed triangle grid.
 * ParseTerrainRecipe checks the values, TerrainShape answers height and ground blend at a world
 * position, and BuildTerrainMesh samples both at the grid's points. The results depend only on the
 * recipe and the ground box, so the same input gives the same terrain. Distance outside the box
 * drives the hills, which keeps the ground inside it flat.
 */
#include "app/render/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace dovra::app {

namespace {

// Unsigned arithmetic wraps on overflow, so negative cells and large seeds are fine. The low 24
// bits give a value from 0 to 1, both ends included.
float Hash(int x, int z, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the hashes of the four surrounding lattice points. floor, unlike a cast, keeps cells
// continuous below zero: x = -0.25 gives cell -1 and fraction 0.75.
float ValueNoise(float x, float z, int seed) {
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  const float tx = Smooth(x - fx), tz = Smooth(z - fz);
  const float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed), d = Hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

std::optional<TerrainRecipe> ParseTerrainRecipe(const std::string& text, std::string* error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto fail = [&](const std::string& why) -> std::optional<TerrainRecipe> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not a JSON object");
  TerrainRecipe s;
  // A missing key keeps its default and passes; a wrong type or a value out of range fails the
  // whole recipe.
  auto number = [&](const char* key, float& out, float lo, float hi) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return false;
    const float v = j[key].get<float>();
    if (!(v >= lo && v <= hi)) return false;
    out = v;
    return true;
  };
  // Seed and cells pass through floats so that one loop can check all the keys; the casts
  // afterwards drop any fraction.
  float seed = static_cast<float>(s.seed), cells = static_cast<float>(s.cells);
  for (auto [key, out, lo, hi] : {std::tuple{"hills", &s.hills, 0.0f, 500.0f}, std::tuple{"ramp", &s.ramp, 1.0f, 5000.0f},
                                  std::tuple{"extent", &s.extent, 1.0f, 20000.0f}, std::tuple{"tile", &s.tile, 0.1f, 1000.0f},
                                  std::tuple{"dirt", &s.dirt, 0.0f, 1.0f}, std::tuple{"sand", &s.sand, 0.0f, 1.0f},
                                  std::tuple{"seed", &seed, 0.0f, 1e9f}, std::tuple{"cells", &cells, 2.0f, 1024.0f}})
    if (!number(key, *out, lo, hi)) return fail(std::string("\"") + key + "\" must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  s.seed = static_cast<int>(seed);
  s.cells = static_cast<int>(cells);
  return s;
}

TerrainShape::TerrainShape(const TerrainRecipe& recipe, const glm::vec3& center, float halfX, float halfZ)
    : recipe_(recipe), center_(center), halfX_(halfX), halfZ_(halfZ) {}

float TerrainShape::Noise(float x, float z, float scale, int octaves, int salt) const {
  float sum = 0.0f, amp = 1.0f, total = 0.0f, f = 1.0f / scale;
  for (int i = 0; i < octaves; ++i) {
    sum += ValueNoise(x * f, z * f, recipe_.seed * 31 + salt * 7 + i) * amp;
    total += amp;
    amp *= 0.5f;
    f *= 2.0f;
  }
  return sum / total;
}

// Past a corner both axes count: 3 beyond one side and 4 beyond the other give 5.
float TerrainShape::Outside(float x, float z) const {
  const float dx = std::max(std::abs(x - center_.x) - halfX_, 0.0f);
  const float dz = std::max(std::abs(z - center_.z) - halfZ_, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

float TerrainShape::Height(float x, float z) const {
  const float out = Outside(x, z);
  if (out <= 0.0f) return center_.y;
  // The rise starts and ends with zero slope, so the hills leave the flat ground without a crease.
  // Halfway along the ramp it is 0.5.
  const float rise = Smooth(std::clamp(out / recipe_.ramp, 0.0f, 1.0f));
  const float n = Noise(x, z, 180.0f, 4, 1);
  const float ridges = 1.0f - std::abs(Noise(x, z, 90.0f, 3, 2) * 2.0f - 1.0f);
  return center_.y + recipe_.hills * rise * (0.35f + 0.65f * n) * (0.75f + 0.5f * ridges);
}

glm::vec4 TerrainShape::Weights(float x, float z) const {
  const float out = Outside(x, z);
  // Steepness from the height's change over a metre.
  const float e = 1.0f;
  const float gx = (Height(x + e, z) - Height(x - e, z)) / (2 * e), gz = (Height(x, z + e) - Height(x, z - e)) / (2 * e);
  const float slope = std::sqrt(gx * gx + gz * gz);
  const float up = (Height(x, z) - center_.y) / std::max(recipe_.hills, 1.0f);
  // Rock begins at a slope of 0.35 and is full at 0.75; height adds more from three quarters of
  // the recipe's hills upwards.
  float rock = std::clamp((slope - 0.35f) * 2.5f, 0.0f, 1.0f) + std::clamp((up - 0.75f) * 3.0f, 0.0f, 1.0f);
  const float patches = Noise(x, z, 45.0f, 3, 3), dunes = Noise(x, z, 70.0f, 2, 4);
  // The recipe's share lowers the noise threshold: dirt 0.3 starts patches at 0.7 and fills them
  // at 0.9, while 0 gives none.
  float dirt = std::clamp((patches - (1.0f - recipe_.dirt)) * 5.0f, 0.0f, 1.0f);
  float sand = std::clamp((dunes - (1.0f - recipe_.sand)) * 4.0f, 0.0f, 1.0f);
  if (out > 0.0f) dirt *= 0.5f;
  rock = std::min(rock, 1.0f);
  dirt *= 1.0f - rock;
  sand *= (1.0f - rock) * (1.0f - dirt);
  // The sum can pass 1: rock 0.5, dirt 0.5 and sand 0.25 make 1.25. Grass then stops at 0 and the
  // division below restores a sum of 1.
  const float grass = std::max(0.0f, 1.0f - rock - dirt - sand);
  const glm::vec4 w(grass, dirt, sand, rock);
  return w / std::max(w.x + w.y + w.z + w.w, 1e-4f);
}

TerrainMesh BuildTerrainMesh(const TerrainShape& shape) {
  const TerrainRecipe& s = shape.recipe();
  const int n = std::max(2, s.cells);
  const glm::vec3 c = shape.center();
  TerrainMesh m;
  m.vertices.reserve(static_cast<size_t>((n + 1) * (n + 1)));
  // Cells are denser near the middle (where the camera is) and wider towards the horizon.
  auto coord = [&](int i) {
    const float t = static_cast<float>(i) / static_cast<float>(n) * 2.0f - 1.0f;
    // Halfway out, t = 0.5 lands at 0.3375 of the extent, while t = 1 still reaches it exactly.
    return s.extent * t * (0.35f + 0.65f * std::abs(t));
  };
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float x = c.x + coord(i), z = c.z + coord(j);
      const float e = 1.5f;
      const glm::vec3 normal = glm::normalize(glm::vec3(shape.Height(x - e, z) - shape.Height(x + e, z), 2.0f * e,
                                                        shape.Height(x, z - e) - shape.Height(x, z + e)));
      m.vertices.push_back({{x, shape.Height(x, z), z}, normal, shape.Weights(x, z)});
    }
  }
  m.indices.reserve(static_cast<size_t>(n * n * 6));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, d = a + static_cast<uint32_t>(n + 1), e = d + 1;
      // Both triangles wind counter-clockwise seen from above. With n = 2 the first cell has a =
      // 0, b = 1, d = 3, e = 4. Indices are 32-bit because 1024 cells a side make over a million
      // vertices.
      m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
    }
  }
  return m;
}

}  // namespace dovra::app
