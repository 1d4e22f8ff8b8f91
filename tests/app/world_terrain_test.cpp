/*
 * Checks the terrain's shape and mesh against a level's ground box: flat inside the box, hills
 * outside it, blend weights that sum to one, and a grid mesh that samples the shape. The tests
 * fill in a recipe, turn it into a shape with LevelGround and query heights and weights at chosen
 * points. The last test takes the other way in and parses a recipe from JSON text.
 */
#include "app/render/terrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dovra::app {
namespace {

// A ground box 400 m square whose top is at y = -0.5, as the level maps have.
TerrainShape LevelGround(const TerrainRecipe& recipe = {}) { return TerrainShape(recipe, glm::vec3(0.0f, -0.5f, 0.0f), 200.0f, 200.0f); }

TEST(Terrain, StaysFlatAtTheGroundsTopOverTheWholeGroundBox) {
  const TerrainShape t = LevelGround();
  // The box runs from -200 to 200 on both axes, so (200, 0) lies exactly on its edge and must
  // still be flat.
  for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{150.0f, -120.0f}, std::pair{-199.0f, 199.0f}, std::pair{200.0f, 0.0f}})
    EXPECT_FLOAT_EQ(t.Height(x, z), -0.5f) << x << ", " << z;
}

TEST(Terrain, RaisesHillsBeyondTheGroundTowardsTheHorizon) {
  TerrainRecipe recipe;
  recipe.hills = 40.0f;
  recipe.ramp = 150.0f;
  const TerrainShape t = LevelGround(recipe);
  float highest = -1e9f, lowest = 1e9f;
  // Walks a circle of radius 500 in 63 steps. Even on the diagonal, at about (354, 354), a point
  // is 154 past the box on both axes, more than the ramp of 150.
  for (float a = 0.0f; a < 6.28f; a += 0.1f) {
    const float h = t.Height(std::cos(a) * 500.0f, std::sin(a) * 500.0f);
    highest = std::max(highest, h);
    lowest = std::min(lowest, h);
  }
  EXPECT_GT(lowest, -0.5f + 5.0f) << "every way out there are hills";
  // The bound is -0.5 + 40 * 1.25 = 49.5 plus a centimetre for rounding: peaks may pass the
  // recipe's hills value by a quarter.
  EXPECT_LE(highest, -0.5f + 40.0f * 1.25f + 0.01f) << "no higher than the hills' height allows";
  EXPECT_LT(t.Height(210.0f, 0.0f), t.Height(300.0f, 0.0f)) << "they rise with the distance from the ground";
}

TEST(Terrain, BlendsGrassDirtSandAndRockWithWeightsThatSumToOne) {
  TerrainRecipe recipe;
  recipe.hills = 120.0f;
  const TerrainShape t = LevelGround(recipe);
  float dirt = 0, sand = 0, rockOnHills = 0, rockOnFlat = 0;
  // The flat samples span -190 to 190 and stay inside the box. The hill samples span x from -40 to
  // 560 and z from -300 to 300, so part of them still lies over the box.
  for (int i = -10; i <= 10; ++i) {
    for (int j = -10; j <= 10; ++j) {
      const glm::vec4 flat = t.Weights(i * 19.0f, j * 19.0f), hill = t.Weights(260.0f + i * 30.0f, j * 30.0f);
      EXPECT_NEAR(flat.x + flat.y + flat.z + flat.w, 1.0f, 1e-4f);
      EXPECT_NEAR(hill.x + hill.y + hill.z + hill.w, 1.0f, 1e-4f);
      dirt += flat.y;
      sand += flat.z;
      rockOnFlat += flat.w;
      rockOnHills += hill.w;
    }
  }
  EXPECT_GT(dirt, 0.0f) << "dirt patches on the flat";
  EXPECT_GT(sand, 0.0f) << "sandy patches on the flat";
  // Compared with exact zero, so that even a trace of rock at one of the 441 flat samples shows.
  EXPECT_EQ(rockOnFlat, 0.0f) << "no rock on the flat ground";
  EXPECT_GT(rockOnHills, 20.0f) << "rock on the steep, high hills";
}

TEST(Terrain, TheMeshIsAGridOverTheExtentWithTheShapesHeights) {
  TerrainRecipe recipe;
  recipe.cells = 16;
  recipe.extent = 800.0f;
  const TerrainShape t = LevelGround(recipe);
  const TerrainMesh m = BuildTerrainMesh(t);
  // 16 cells a side need 17 vertices a side, 289 in all. A cell is two triangles, hence six
  // indices.
  ASSERT_EQ(m.vertices.size(), 17u * 17u);
  ASSERT_EQ(m.indices.size(), 16u * 16u * 6u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  // The extent is a half width: 800 gives a grid from -800 to 800.
  EXPECT_FLOAT_EQ(m.vertices.front().position.x, -800.0f);
  EXPECT_FLOAT_EQ(m.vertices.back().position.z, 800.0f);
  for (const TerrainVertex& v : m.vertices) {
    ASSERT_FLOAT_EQ(v.position.y, t.Height(v.position.x, v.position.z));
    ASSERT_GT(v.normal.y, 0.0f) << "normals face up";
  }
}

TEST(TerrainFile, ReadsItsSettingsAndRefusesBadOnes) {
  // The key _doc is no setting, yet the text parses. The error pointer may be null.
  const auto s = ParseTerrainRecipe(R"({"seed": 7, "hills": 30, "cells": 64, "tile": 5, "dirt": 0.5, "_doc": "notes"})", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->seed, 7);
  EXPECT_FLOAT_EQ(s->hills, 30.0f);
  EXPECT_EQ(s->cells, 64);
  EXPECT_FLOAT_EQ(s->dirt, 0.5f);
  EXPECT_FLOAT_EQ(s->sand, TerrainRecipe{}.sand) << "unset keys keep their defaults";
  // A bad value is refused, not clamped, and the error must name the key at fault.
  for (const auto& [text, names] : {std::pair{"[1, 2]", "JSON object"}, std::pair{"{\"hills\": \"high\"}", "hills"},
                                    std::pair{"{\"cells\": 100000}", "cells"}, std::pair{"{\"dirt\": -1}", "dirt"},
                                    std::pair{"{\"tile\": 0}", "tile"}, std::pair{"not json", "JSON object"}}) {
    std::string err;
    EXPECT_FALSE(ParseTerrainRecipe(text, &err)) << text;
    EXPECT_NE(err.find(names), std::string::npos) << text << ": " << err;
  }
}

}  // namespace
}  // namespace dovra::app
