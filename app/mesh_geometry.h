#pragma once
// Triangle meshes for the world renderer: the engine's built-in primitives, in their documented
// sizes (engine/render/primitive_mesh.h), and simple Wavefront OBJ models.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/primitive_mesh.h"

namespace dovra::app {

struct MeshVertex {
  glm::vec3 position;  // object space, metres
  glm::vec3 normal;    // unit, outward
};

// Three vertices per triangle.
struct MeshGeometry {
  std::vector<MeshVertex> vertices;
};

// Empty geometry for PrimitiveMesh::None.
MeshGeometry BuildPrimitive(PrimitiveMesh kind);

// Reads positions, normals and faces (polygons are fanned; missing normals are taken from the
// faces) from OBJ text. Empty with `error` set when the text has no usable face or a face
// names a vertex that does not exist.
std::optional<MeshGeometry> ParseObj(const std::string& text, std::string* error);

}  // namespace dovra::app
