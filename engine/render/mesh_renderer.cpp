/*
 * Turns a renderer's mesh text and colour into one MeshDraw at the object's pose; both component
 * classes share AppendMesh and differ only in the skinned flag.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/draw_list.h"
#include "engine/scene/game_object.h"

namespace dovra {

namespace {
void AppendMesh(DrawList& out, const Renderer& r, const std::string& mesh, const Vec4& color, bool skinned) {
  if (mesh.empty()) return;
  MeshDraw d;
  d.renderer = &r;
  d.primitive = ParsePrimitiveMesh(mesh);
  // Matching is case-sensitive: "Cube" leaves model unset, while "cube" is taken as a model path.
  if (d.primitive == PrimitiveMesh::None) d.model = mesh;
  d.world = r.transform().localToWorld();
  d.color = color;
  d.layer = r.gameObject().layer;
  d.skinned = skinned;
  out.meshes.push_back(d);
}
}  // namespace

void MeshRenderer::AppendDraws(DrawList& out) const { AppendMesh(out, *this, mesh, color, false); }

void SkinnedMeshRenderer::AppendDraws(DrawList& out) const { AppendMesh(out, *this, mesh, color, true); }

}  // namespace dovra
