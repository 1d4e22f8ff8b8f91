#pragma once
// Draws a mesh at its object's pose: a built-in primitive ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad") or a model file (a content-relative path), tinted by `color`.
// An empty `mesh` draws nothing.
#include <string>

#include "engine/core/math.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/renderer.h"

namespace dovra {

class MeshRenderer : public Renderer {
 public:
  std::string mesh;
  Vec4 color{1.0f};  // rgba, 0..1

  PrimitiveMesh primitive() const { return ParsePrimitiveMesh(mesh); }
  void AppendDraws(DrawList& out) const override;
};

// A mesh deformed by a skeleton. Headless, it draws its model (or primitive) at the
// object's pose; `color` is its material colour (fading it to transparent is how dead
// soldiers vanish).
class SkinnedMeshRenderer : public Renderer {
 public:
  std::string mesh;
  Vec4 color{1.0f};  // rgba, 0..1

  void AppendDraws(DrawList& out) const override;
};

}  // namespace dovra
