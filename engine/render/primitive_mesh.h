#pragma once
// The built-in meshes a MeshRenderer can name instead of a model file.
#include <string_view>

namespace dovra {

// Unit-sized shapes centred on the object's origin: Cube 1×1×1; Sphere diameter 1; Capsule
// diameter 1, height 2 along y; Cylinder diameter 1, height 2 along y; Plane 10×10 in x-z
// facing +y; Quad 1×1 in x-y facing -z (towards a camera looking along +z).
enum class PrimitiveMesh { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane" or "Quad" (exact case); None for any other
// text, which then names a model file.
PrimitiveMesh ParsePrimitiveMesh(std::string_view name);
const char* PrimitiveMeshName(PrimitiveMesh m);  // "" for None

}  // namespace dovra
