/*
 * Converts between PrimitiveMesh values and their names through one table searched in both
 * directions, so the two lookups cannot disagree.
 */
#include "engine/render/primitive_mesh.h"

#include <array>
#include <utility>

namespace dovra {

namespace {
// None has no entry, so both lookups reach their fallback for it; a new shape also needs the array
// size raised.
constexpr std::array<std::pair<PrimitiveMesh, const char*>, 6> kNames{{
    {PrimitiveMesh::Cube, "Cube"},
    {PrimitiveMesh::Sphere, "Sphere"},
    {PrimitiveMesh::Capsule, "Capsule"},
    {PrimitiveMesh::Cylinder, "Cylinder"},
    {PrimitiveMesh::Plane, "Plane"},
    {PrimitiveMesh::Quad, "Quad"},
}};
}  // namespace

PrimitiveMesh ParsePrimitiveMesh(std::string_view name) {
  for (auto& [m, n] : kNames)
    if (name == n) return m;
  return PrimitiveMesh::None;
}

const char* PrimitiveMeshName(PrimitiveMesh m) {
  for (auto& [mm, n] : kNames)
    if (mm == m) return n;
  return "";
}

}  // namespace dovra
