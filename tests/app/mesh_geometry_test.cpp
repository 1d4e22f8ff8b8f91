/*
 * Checks the built-in shapes and the OBJ reader, which both give a MeshGeometry: a plain list of
 * vertices, three to a triangle, with no index buffer. The shapes are measured by their bounding
 * boxes and by the direction of their faces. The OBJ tests pass short texts to ParseObj and look
 * at the vertices or at the error text.
 */
#include "app/mesh_geometry.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace dovra::app {
namespace {

// Starts inside out, so the first vertex sets both corners. With no vertices it stays that way,
// which is why callers check for an empty mesh first.
struct Bounds {
  glm::vec3 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const MeshGeometry& g) {
  Bounds b;
  for (const MeshVertex& v : g.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

TEST(Primitives, HaveTheEnginesDocumentedSizes) {
  struct Case {
    PrimitiveMesh kind;
    glm::vec3 min, max;
  };
  // Capsule and cylinder are two units high, twice their width. The plane is ten units wide and
  // lies flat, while the quad stands upright in the xy plane.
  const Case cases[] = {
      {PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {PrimitiveMesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {PrimitiveMesh::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
      {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    const MeshGeometry g = BuildPrimitive(c.kind);
    ASSERT_FALSE(g.vertices.empty()) << PrimitiveMeshName(c.kind);
    EXPECT_EQ(g.vertices.size() % 3, 0u);
    const Bounds b = BoundsOf(g);
    for (int i = 0; i < 3; ++i) {
      // The tolerance leaves room for round shapes, whose flat facets may fall slightly short of
      // the true extent.
      EXPECT_NEAR(b.min[i], c.min[i], 0.02f) << PrimitiveMeshName(c.kind) << " axis " << i;
      EXPECT_NEAR(b.max[i], c.max[i], 0.02f) << PrimitiveMeshName(c.kind) << " axis " << i;
    }
  }
  // None is a valid request that gives an empty mesh.
  EXPECT_TRUE(BuildPrimitive(PrimitiveMesh::None).vertices.empty());
}

// The renderer culls nothing, but lighting needs normals that point out of the shape and the
// game's winding: outward normal = cross(b - a, c - a).
TEST(Primitives, NormalsPointOutwardsAndMatchTheWinding) {
  // These four are convex and centred on the origin, so the vector from the origin to a triangle's
  // centre points outwards and can be compared with the face. Plane and quad pass through the
  // origin, where that product would be zero, so they are checked against fixed directions below.
  for (PrimitiveMesh kind : {PrimitiveMesh::Cube, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder}) {
    const MeshGeometry g = BuildPrimitive(kind);
    for (size_t i = 0; i < g.vertices.size(); i += 3) {
      const glm::vec3 a = g.vertices[i].position, b = g.vertices[i + 1].position, c = g.vertices[i + 2].position;
      const glm::vec3 centre = (a + b + c) / 3.0f;
      const glm::vec3 face = glm::cross(b - a, c - a);
      // A triangle with no area, as can occur at the pole of a sphere, has no direction to test.
      if (glm::length(face) < 1e-8f) continue;
      ASSERT_GT(glm::dot(face, centre), 0.0f) << PrimitiveMeshName(kind) << " triangle " << i / 3;
      ASSERT_GT(glm::dot(g.vertices[i].normal, centre), 0.0f) << PrimitiveMeshName(kind) << " triangle " << i / 3;
    }
  }
  const MeshGeometry plane = BuildPrimitive(PrimitiveMesh::Plane);
  EXPECT_GT(plane.vertices[0].normal.y, 0.99f);
  const MeshGeometry quad = BuildPrimitive(PrimitiveMesh::Quad);
  EXPECT_LT(quad.vertices[0].normal.z, -0.99f);  // faces a camera looking along +z
}

// The square becomes the fan (1,2,3), (1,3,4), which is 6 vertices, and the triangle adds 3 more,
// 9 in total. Index 5 is therefore the square's fourth corner, and index 6 starts the face that
// gives no normals.
TEST(ObjModel, FansPolygonsAndTakesMissingNormalsFromTheFaces) {
  const std::string obj =
      "# a unit square and a triangle\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vn 0 0 -1\n"
      "f 1//1 2//1 3//1 4//1\n"
      "f 1 3 2\n";
  std::string err;
  const auto g = ParseObj(obj, &err);
  ASSERT_TRUE(g) << err;
  ASSERT_EQ(g->vertices.size(), 9u);
  EXPECT_FLOAT_EQ(g->vertices[0].normal.z, -1.0f);
  EXPECT_EQ(g->vertices[5].position, glm::vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(g->vertices[6].normal.z, -1.0f);  // cross((1,1,0), (1,0,0)) points along -z
}

TEST(ObjModel, RefusesFilesThatNameMissingVerticesOrHaveNoFaces) {
  const std::pair<const char*, const char*> cases[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//4 2 3\n", "normal"},
      {"v 0 0 0\nf a b c\n", "bad face"},
      {"v 0 0 0\n", "no faces"},
  };
  for (const auto& [text, why] : cases) {
    std::string err;
    EXPECT_FALSE(ParseObj(text, &err)) << text;
    EXPECT_NE(err.find(why), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace dovra::app
