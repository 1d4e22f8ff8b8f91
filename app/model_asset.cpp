/*
 * Loads glTF models, as text or binary, and works out their poses. Load reads a file for
 * FromBytes, which has tinygltf parse it and then has Convert copy it through Reader into a
 * ModelAsset. For a skinned mesh, Pose turns an animation and a time into one matrix per node,
 * JointMatrices combines those with the node's skin, and SkinVertices blends the result into the
 * vertices, in that order. The asset stores its nodes parents first, so their numbers can differ
 * from the file's, and skins and animations are translated to the new ones.
 */
#include "app/model_asset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

namespace dovra::app {

namespace {

// Reads an accessor as floats (`n` per element), after checking that every element lies inside
// its buffer. Integer components are normalised when the accessor says so or `normalise` asks.
class Reader {
 public:
  // Keeps a reference to the model and the error pointer, so both must outlive the reader. A null
  // `error` just drops the messages.
  Reader(const tinygltf::Model& m, std::string* error) : m_(m), error_(error) {}

  // Packs the values tightly into `out`, whatever the stride in the buffer. An accessor may have
  // more components than `n`: of a vec4 read with n = 3, the fourth is stepped over. An empty
  // accessor gives an empty `out` and true.
  bool Floats(int index, int n, std::vector<float>& out, bool normalise, const char* what) {
    const unsigned char* base = nullptr;
    size_t stride = 0, count = 0;
    int type = 0;
    if (!Locate(index, n, what, base, stride, count, type)) return false;
    const bool norm = normalise || m_.accessors[static_cast<size_t>(index)].normalized;
    out.resize(count * static_cast<size_t>(n));
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < n; ++c) out[i * n + c] = Component(base + i * stride, type, c, norm);
    return true;
  }

  // Values are read unnormalised, so a byte 255 stays 255 and does not become 1. Float accessors
  // are refused because the cast would silently cut fractions.
  bool Ints(int index, int n, std::vector<uint32_t>& out, const char* what) {
    const unsigned char* base = nullptr;
    size_t stride = 0, count = 0;
    int type = 0;
    if (!Locate(index, n, what, base, stride, count, type)) return false;
    if (type == TINYGLTF_COMPONENT_TYPE_FLOAT) return Fail(std::string(what) + " must be integers");
    out.resize(count * static_cast<size_t>(n));
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < n; ++c) out[i * n + c] = static_cast<uint32_t>(Component(base + i * stride, type, c, false));
    return true;
  }

  bool Fail(const std::string& why) {
    if (error_) *error_ = why;
    return false;
  }

 private:
  static size_t ComponentSize(int type) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
      default: return 0;
    }
  }

  // memcpy is used because the address need not be aligned for the type. Signed types reach one
  // further below zero than above, so -128 / 127 = -1.008 is clamped to -1. 32-bit integers ignore
  // `norm`.
  static float Component(const unsigned char* p, int type, int c, bool norm) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p + 4 * c, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return norm ? p[c] / 255.0f : p[c];
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto v = static_cast<int8_t>(p[c]);
        return norm ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return norm ? v / 65535.0f : v;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return norm ? std::max(v / 32767.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p + 4 * c, 4);
        return static_cast<float>(v);
      }
      default: return 0.0f;
    }
  }

  // Follows an accessor to its view and its buffer, checking each number before using it. The
  // outputs mean something only after a true result; for an empty accessor the base is null.
  bool Locate(int index, int n, const char* what, const unsigned char*& base, size_t& stride, size_t& count, int& type) {
    const std::string w(what);
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail(w + " names a missing accessor");
    const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) return Fail(w + " uses a sparse accessor, which the game does not read");
    const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (comps < n) return Fail(w + " has " + std::to_string(comps) + " components, " + std::to_string(n) + " needed");
    type = a.componentType;
    const size_t csize = ComponentSize(type);
    if (csize == 0) return Fail(w + " has an unknown component type");
    count = a.count;
    if (count == 0) {
      base = nullptr;
      stride = 0;
      return true;
    }
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
      return Fail(w + " has no buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size()) return Fail(w + " names a missing buffer");
    const std::vector<unsigned char>& data = m_.buffers[static_cast<size_t>(v.buffer)].data;
    const size_t elem = csize * static_cast<size_t>(comps);
    stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) return Fail(w + " has a stride shorter than its elements");
    // The last element needs its own bytes, not a whole stride: three vec3 floats at stride 16
    // span 16 * 2 + 12 = 44 bytes, not 48.
    const size_t span = a.byteOffset + stride * (count - 1) + elem;
    if (span > v.byteLength || v.byteOffset + v.byteLength > data.size() || v.byteOffset + v.byteLength < v.byteOffset)
      return Fail(w + " reaches past the end of its buffer");
    base = data.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  const tinygltf::Model& m_;
  std::string* error_;
};

// Needs at least one key, times that do not fall and one value per time, which Convert checks.
// Times outside the keys hold the first or last value.
glm::vec4 Sample(const ModelChannel& ch, float t) {
  const auto& ts = ch.times;
  if (t <= ts.front()) return ch.values.front();
  if (t >= ts.back()) return ch.values.back();
  // upper_bound finds the first key after t, so k is the last one at or before it: with times 0,
  // 1, 2 and t = 1.5, k = 1 and f = 0.5. The early returns above keep k + 1 in range.
  const size_t k = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin()) - 1;
  const glm::vec4 a = ch.values[k], b = ch.values[k + 1];
  if (ch.step) return a;
  const float span = ts[k + 1] - ts[k];
  const float f = span > 0.0f ? (t - ts[k]) / span : 0.0f;
  if (ch.path != ModelChannel::Path::Rotation) return glm::mix(a, b, f);
  // Values are stored x, y, z, w, but glm's constructor takes w first. slerp turns at an even
  // rate, which mixing the components would not.
  const glm::quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
  const glm::quat q = glm::slerp(qa, qb, f);
  return {q.x, q.y, q.z, q.w};
}

// Works in order of dependency: images before the materials that name them, meshes before nodes,
// and the node renumbering before skins and animations. A failure returns at once with `out` half
// filled, so the caller must discard it.
bool Convert(const tinygltf::Model& m, ModelAsset& out, std::string* error) {
  Reader rd(m, error);
  // Images: 8-bit, widened to rgba.
  for (const tinygltf::Image& img : m.images) {
    ModelImage mi;
    // The size must match because the loop below indexes by width, height and channels. One bad
    // image fails the model, so image numbers stay those of the file.
    if (img.bits != 8 || img.component < 1 || img.component > 4 || img.width <= 0 || img.height <= 0 ||
        img.image.size() != static_cast<size_t>(img.width) * img.height * img.component)
      return rd.Fail("image '" + img.name + "' is not an 8-bit picture the game can show");
    mi.width = img.width;
    mi.height = img.height;
    mi.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    for (size_t p = 0; p < static_cast<size_t>(img.width) * img.height; ++p) {
      const unsigned char* s = &img.image[p * img.component];
      unsigned char* d = &mi.rgba[p * 4];
      // One channel is grey, two are grey and alpha: a two-channel pixel (90, 128) becomes (90,
      // 90, 90, 128). Without alpha the pixel is opaque.
      d[0] = s[0];
      d[1] = img.component >= 3 ? s[1] : s[0];
      d[2] = img.component >= 3 ? s[2] : s[0];
      d[3] = img.component == 4 ? s[3] : img.component == 2 ? s[1] : 255;
    }
    out.images.push_back(std::move(mi));
  }
  auto imageOf = [&](int texture) {
    if (texture < 0 || static_cast<size_t>(texture) >= m.textures.size()) return -1;
    const int src = m.textures[static_cast<size_t>(texture)].source;
    return src >= 0 && static_cast<size_t>(src) < out.images.size() ? src : -1;
  };

  size_t triangles = 0;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    ModelMesh mm;
    mm.name = mesh.name;
    for (const tinygltf::Primitive& p : mesh.primitives) {
      // Strips and fans are left out too. A mesh with all its primitives skipped still gets an
      // entry, which keeps mesh numbers equal to the file's.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;  // points and lines are not drawn
      const std::string what = "mesh '" + mesh.name + "'";
      auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
      };
      std::vector<float> pos, nrm, uv, col, wts;
      std::vector<uint32_t> jts, idx;
      if (attr("POSITION") < 0) return rd.Fail(what + " has a primitive without positions");
      if (!rd.Floats(attr("POSITION"), 3, pos, false, (what + " positions").c_str())) return false;
      // Positions set the vertex count. `sized` holds other attributes to it, because the vertex
      // loop indexes them by the same i.
      const size_t n = pos.size() / 3;
      auto sized = [&](std::vector<float>& v, int comps, const char* name) {
        if (v.size() == n * comps) return true;
        return rd.Fail(what + " " + name + " do not match its positions");
      };
      if (attr("NORMAL") >= 0 && (!rd.Floats(attr("NORMAL"), 3, nrm, false, (what + " normals").c_str()) || !sized(nrm, 3, "normals")))
        return false;
      if (attr("TEXCOORD_0") >= 0 && (!rd.Floats(attr("TEXCOORD_0"), 2, uv, false, (what + " texture coordinates").c_str()) ||
                                      !sized(uv, 2, "texture coordinates")))
        return false;
      int colComps = 0;
      if (attr("COLOR_0") >= 0) {
        colComps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(m.accessors[static_cast<size_t>(attr("COLOR_0"))].type));
        colComps = colComps == 4 ? 4 : 3;
        if (!rd.Floats(attr("COLOR_0"), colComps, col, true, (what + " colours").c_str()) || !sized(col, colComps, "colours")) return false;
      }
      const bool skinned = attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0;
      if (skinned) {
        if (!rd.Ints(attr("JOINTS_0"), 4, jts, (what + " joints").c_str()) ||
            !rd.Floats(attr("WEIGHTS_0"), 4, wts, true, (what + " weights").c_str()) || !sized(wts, 4, "weights"))
          return false;
        if (jts.size() != n * 4) return rd.Fail(what + " joints do not match its positions");
        mm.skinned = true;
      }
      ModelPrimitive prim;
      prim.vertices.resize(n);
      for (size_t i = 0; i < n; ++i) {
        ModelVertex& v = prim.vertices[i];
        v.position = {pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
        if (!nrm.empty()) v.normal = {nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
        if (!uv.empty()) v.uv = {uv[i * 2], uv[i * 2 + 1]};
        if (!col.empty()) v.color = {col[i * colComps], col[i * colComps + 1], col[i * colComps + 2], colComps == 4 ? col[i * 4 + 3] : 1.0f};
        if (skinned) {
          for (int c = 0; c < 4; ++c) {
            // Checked before the cast, which would turn 65536 into joint 0. Whether the skin has
            // such a joint is tested further down, once nodes and skins are known.
            if (jts[i * 4 + c] > 0xFFFFu) return rd.Fail(what + " names a joint beyond the skin");
            v.joints[c] = static_cast<uint16_t>(jts[i * 4 + c]);
          }
          v.weights = {wts[i * 4], wts[i * 4 + 1], wts[i * 4 + 2], wts[i * 4 + 3]};
          // Scales the weights to add up to 1: (0.5, 0.3, 0, 0) becomes (0.625, 0.375, 0, 0). A
          // vertex without weight follows its first joint, since SkinVertices would otherwise
          // blend a zero matrix and put it at the origin.
          const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
          v.weights = sum > 0.0f ? v.weights / sum : glm::vec4(1, 0, 0, 0);
        }
      }
      if (p.indices >= 0) {
        if (!rd.Ints(p.indices, 1, idx, (what + " indices").c_str())) return false;
      } else {
        idx.resize(n);
        for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      if (idx.size() % 3 != 0) return rd.Fail(what + " has a triangle list that is not a multiple of three");
      for (uint32_t i : idx)
        if (i >= n) return rd.Fail(what + " has an index past its vertices");
      prim.indices = std::move(idx);
      prim.tinted = false;
      if (p.material >= 0 && static_cast<size_t>(p.material) < m.materials.size()) {
        // rfind at position 0 tests only the beginning, and case counts: "paint_red" matches,
        // "repaint" and "Paint" do not.
        prim.tinted = m.materials[static_cast<size_t>(p.material)].name.rfind("paint", 0) == 0;
        const tinygltf::PbrMetallicRoughness& pbr = m.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
          prim.baseColor = {pbr.baseColorFactor[0], pbr.baseColorFactor[1], pbr.baseColorFactor[2], pbr.baseColorFactor[3]};
        prim.image = imageOf(pbr.baseColorTexture.index);
        const std::vector<double>& e = m.materials[static_cast<size_t>(p.material)].emissiveFactor;
        if (e.size() == 3) prim.emissive = {e[0], e[1], e[2]};
      }
      triangles += prim.indices.size() / 3;
      mm.primitives.push_back(std::move(prim));
    }
    out.meshes.push_back(std::move(mm));
  }
  if (triangles == 0) return rd.Fail("the model has no triangles");
  // If no primitive has a paint material, the whole model counts as tinted.
  bool painted = false;
  for (const ModelMesh& mm : out.meshes)
    for (const ModelPrimitive& p : mm.primitives) painted = painted || p.tinted;
  if (!painted)
    for (ModelMesh& mm : out.meshes)
      for (ModelPrimitive& p : mm.primitives) p.tinted = true;

  // Nodes of the default scene (every root when there is none), parents before children.
  std::vector<int> order, remap(m.nodes.size(), -1), parentOf(m.nodes.size(), -1);
  std::vector<int> start;
  // The default scene comes first, then scene 0. Failing both, the roots are the nodes that no
  // node lists as a child.
  const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
  if (sceneIndex >= 0 && static_cast<size_t>(sceneIndex) < m.scenes.size()) {
    start = m.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    std::vector<bool> child(m.nodes.size(), false);
    for (const auto& n : m.nodes)
      for (int c : n.children)
        if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = true;
    for (size_t i = 0; i < m.nodes.size(); ++i)
      if (!child[i]) start.push_back(static_cast<int>(i));
  }
  // A depth-first walk with its own stack. Children are pushed in reverse so that they come off in
  // file order: for A with children B and C, C goes in first and B is visited next.
  std::vector<std::pair<int, int>> todo;  // (node, parent)
  for (auto it = start.rbegin(); it != start.rend(); ++it) todo.emplace_back(*it, -1);
  while (!todo.empty()) {
    auto [n, parent] = todo.back();
    todo.pop_back();
    if (n < 0 || static_cast<size_t>(n) >= m.nodes.size()) return rd.Fail("a node names a missing child");
    // A node met twice is shared, listed twice or part of a loop. Stopping here keeps the
    // hierarchy a tree and the walk finite.
    if (remap[static_cast<size_t>(n)] >= 0) return rd.Fail("node '" + m.nodes[static_cast<size_t>(n)].name + "' appears twice in the hierarchy");
    // remap leads from file numbers to positions in out.nodes. Nodes the walk never reaches keep
    // -1, meaning outside the scene.
    remap[static_cast<size_t>(n)] = static_cast<int>(order.size());
    parentOf[static_cast<size_t>(n)] = parent;
    order.push_back(n);
    const auto& kids = m.nodes[static_cast<size_t>(n)].children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.emplace_back(*it, n);
  }
  for (int src : order) {
    const tinygltf::Node& n = m.nodes[static_cast<size_t>(src)];
    ModelNode mn;
    mn.name = n.name;
    // The walk put the parent earlier, so it is already in out.nodes and its number is below this
    // node's. Pose depends on that.
    mn.parent = parentOf[static_cast<size_t>(src)] >= 0 ? remap[static_cast<size_t>(parentOf[static_cast<size_t>(src)])] : -1;
    if (mn.parent < 0) out.roots.push_back(static_cast<int>(out.nodes.size()));
    else out.nodes[static_cast<size_t>(mn.parent)].children.push_back(static_cast<int>(out.nodes.size()));
    if (n.matrix.size() == 16) {
      // Animation channels replace translation, rotation and scale separately, so a matrix is
      // split into them. Column 3 is the translation, the other columns' lengths are the scale,
      // and dividing by them leaves the rotation: a first column (0, 2, 0) gives scale.x = 2 and
      // an x axis turned to (0, 1, 0).
      glm::dmat4 dm = glm::make_mat4(n.matrix.data());
      const glm::mat4 mat(dm);
      mn.translation = glm::vec3(mat[3]);
      mn.scale = {glm::length(glm::vec3(mat[0])), glm::length(glm::vec3(mat[1])), glm::length(glm::vec3(mat[2]))};
      glm::mat3 r(glm::vec3(mat[0]) / mn.scale.x, glm::vec3(mat[1]) / mn.scale.y, glm::vec3(mat[2]) / mn.scale.z);
      mn.rotation = glm::quat_cast(r);
    } else {
      if (n.translation.size() == 3) mn.translation = {n.translation[0], n.translation[1], n.translation[2]};
      if (n.rotation.size() == 4)
        mn.rotation = glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                static_cast<float>(n.rotation[2]));
      if (n.scale.size() == 3) mn.scale = {n.scale[0], n.scale[1], n.scale[2]};
    }
    if (n.mesh >= 0) {
      if (static_cast<size_t>(n.mesh) >= out.meshes.size()) return rd.Fail("node '" + n.name + "' names a missing mesh");
      mn.mesh = n.mesh;
    }
    if (n.skin >= 0) {
      // out.skins is still empty here, so the file's list is the one to compare with; both use the
      // same numbers.
      if (static_cast<size_t>(n.skin) >= m.skins.size()) return rd.Fail("node '" + n.name + "' names a missing skin");
      mn.skin = n.skin;
    }
    out.nodes.push_back(std::move(mn));
  }

  for (const tinygltf::Skin& s : m.skins) {
    ModelSkin ms;
    for (int j : s.joints) {
      if (j < 0 || static_cast<size_t>(j) >= m.nodes.size() || remap[static_cast<size_t>(j)] < 0)
        return rd.Fail("skin '" + s.name + "' names a joint outside the scene");
      ms.joints.push_back(remap[static_cast<size_t>(j)]);
    }
    // A skin may leave out its inverse bind matrices, which then count as identity.
    ms.inverseBind.assign(ms.joints.size(), glm::mat4(1.0f));
    if (s.inverseBindMatrices >= 0) {
      std::vector<float> f;
      if (!rd.Floats(s.inverseBindMatrices, 16, f, false, ("skin '" + s.name + "' inverse bind matrices").c_str())) return false;
      if (f.size() != ms.joints.size() * 16) return rd.Fail("skin '" + s.name + "' has the wrong number of bind matrices");
      for (size_t j = 0; j < ms.joints.size(); ++j) ms.inverseBind[j] = glm::make_mat4(&f[j * 16]);
    }
    out.skins.push_back(std::move(ms));
  }
  // Checked per node because two nodes can show one mesh with different skins. Joints of weight 0
  // are let through, as SkinVertices skips them as well.
  for (const ModelNode& n : out.nodes) {
    if (n.mesh < 0 || !out.meshes[static_cast<size_t>(n.mesh)].skinned) continue;
    if (n.skin < 0) return rd.Fail("skinned mesh '" + out.meshes[static_cast<size_t>(n.mesh)].name + "' has no skin");
    const size_t joints = out.skins[static_cast<size_t>(n.skin)].joints.size();
    for (const ModelPrimitive& p : out.meshes[static_cast<size_t>(n.mesh)].primitives)
      for (const ModelVertex& v : p.vertices)
        for (int c = 0; c < 4; ++c)
          if (v.weights[c] > 0.0f && v.joints[c] >= joints) return rd.Fail("a skinned vertex names a joint beyond its skin");
  }

  for (const tinygltf::Animation& a : m.animations) {
    ModelAnimation ma;
    ma.name = a.name;
    for (const tinygltf::AnimationChannel& c : a.channels) {
      ModelChannel ch;
      if (c.target_node < 0 || static_cast<size_t>(c.target_node) >= m.nodes.size()) return rd.Fail("animation '" + a.name + "' drives a missing node");
      ch.node = remap[static_cast<size_t>(c.target_node)];
      if (ch.node < 0) continue;  // a node outside the scene
      int comps = 3;
      if (c.target_path == "translation") ch.path = ModelChannel::Path::Translation;
      else if (c.target_path == "rotation") ch.path = ModelChannel::Path::Rotation, comps = 4;
      else if (c.target_path == "scale") ch.path = ModelChannel::Path::Scale;
      else continue;  // morph weights are not used
      if (c.sampler < 0 || static_cast<size_t>(c.sampler) >= a.samplers.size()) return rd.Fail("animation '" + a.name + "' names a missing sampler");
      const tinygltf::AnimationSampler& s = a.samplers[static_cast<size_t>(c.sampler)];
      std::vector<float> times, values;
      if (!rd.Floats(s.input, 1, times, false, ("animation '" + a.name + "' times").c_str()) ||
          !rd.Floats(s.output, comps, values, false, ("animation '" + a.name + "' values").c_str()))
        return false;
      const bool cubic = s.interpolation == "CUBICSPLINE";
      const size_t per = cubic ? 3 : 1;  // a cubic key is (in-tangent, value, out-tangent): keep the value
      if (times.empty() || values.size() != times.size() * comps * per) return rd.Fail("animation '" + a.name + "' has keys without values");
      // Equal times are accepted. The negated test also refuses NaN, which compares false with
      // everything.
      for (size_t k = 1; k < times.size(); ++k)
        if (!(times[k] >= times[k - 1])) return rd.Fail("animation '" + a.name + "' has keys out of order");
      ch.step = s.interpolation == "STEP";
      ch.times = times;
      for (size_t k = 0; k < times.size(); ++k) {
        // For a cubic key this steps over the in-tangent: key 2 with 3 components starts at (2 * 3
        // + 1) * 3 = 21. With the tangents dropped, Sample treats cubic keys like linear ones.
        const float* v = &values[(k * per + (cubic ? 1 : 0)) * comps];
        ch.values.emplace_back(v[0], v[1], v[2], comps == 4 ? v[3] : 0.0f);
      }
      ma.duration = std::max(ma.duration, times.back());
      ma.channels.push_back(std::move(ch));
    }
    // Added even when no channel was kept, so animation numbers match the file's.
    out.animations.push_back(std::move(ma));
  }
  return true;
}

}  // namespace

std::optional<ModelAsset> ModelAsset::FromBytes(const std::vector<uint8_t>& bytes, std::string* error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // Binary glTF starts with the bytes "glTF"; the size test comes first so that memcmp stays
  // inside the data. Other non-empty input is parsed as JSON text.
  const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
  if (binary) {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()));
  } else if (!bytes.empty()) {
    ok = loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<unsigned int>(bytes.size()), "");
  } else {
    err = "the file is empty";
  }
  if (!ok) {
    if (error) *error = err.empty() ? "not a glTF model" : err;
    while (error && !error->empty() && (error->back() == '\n' || error->back() == ' ')) error->pop_back();
    return std::nullopt;
  }
  ModelAsset asset;
  if (!Convert(model, asset, error)) return std::nullopt;
  return asset;
}

std::optional<ModelAsset> ModelAsset::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(bytes, error);
}

// If names repeat, the first match in stored order wins; -1 means there is none.
int ModelAsset::FindNode(std::string_view name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

int ModelAsset::FindAnimation(std::string_view name) const {
  for (size_t i = 0; i < animations.size(); ++i)
    if (animations[i].name == name) return static_cast<int>(i);
  return -1;
}

// Counts by node: a wheel of 100 triangles used by four nodes adds 400, and a mesh that no node
// uses adds nothing.
size_t ModelAsset::TriangleCount() const {
  size_t n = 0;
  for (const ModelNode& node : nodes)
    if (node.mesh >= 0)
      for (const ModelPrimitive& p : meshes[static_cast<size_t>(node.mesh)].primitives) n += p.indices.size() / 3;
  return n;
}

// Starts from the rest pose and lets channels replace single parts, so whatever is not animated
// keeps its rest value. An animation number out of range, such as -1, gives the plain rest pose.
// The matrices are in model space, in node order.
void ModelAsset::Pose(int animation, float seconds, bool loop, std::vector<glm::mat4>& globals) const {
  std::vector<glm::vec3> t(nodes.size()), s(nodes.size());
  std::vector<glm::quat> r(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    t[i] = nodes[i].translation;
    r[i] = nodes[i].rotation;
    s[i] = nodes[i].scale;
  }
  if (animation >= 0 && static_cast<size_t>(animation) < animations.size()) {
    const ModelAnimation& a = animations[static_cast<size_t>(animation)];
    float at = seconds;
    // With a duration of 2, second 5 plays at 1 when looping and holds at 2 when not. At a
    // duration of 0 fmod would give NaN, so the time goes on unchanged and Sample limits it to the
    // keys.
    if (a.duration > 0.0f) at = loop ? std::fmod(std::max(seconds, 0.0f), a.duration) : std::clamp(seconds, 0.0f, a.duration);
    for (const ModelChannel& ch : a.channels) {
      const glm::vec4 v = Sample(ch, at);
      const size_t n = static_cast<size_t>(ch.node);
      switch (ch.path) {
        case ModelChannel::Path::Translation: t[n] = glm::vec3(v); break;
        // A key need not be exactly unit length, and mat4_cast expects a unit quaternion.
        case ModelChannel::Path::Rotation: r[n] = glm::normalize(glm::quat(v.w, v.x, v.y, v.z)); break;
        case ModelChannel::Path::Scale: s[n] = glm::vec3(v); break;
      }
    }
  }
  globals.resize(nodes.size());
  // One pass is enough because a parent's matrix is finished before its children need it. In each
  // local matrix, scale applies first, then rotation, then translation.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t[i]) * glm::mat4_cast(r[i]) * glm::scale(glm::mat4(1.0f), s[i]);
    globals[i] = nodes[i].parent >= 0 ? globals[static_cast<size_t>(nodes[i].parent)] * local : local;
  }
}

// `node` must be a valid number and `globals` must come from Pose on this asset. `out` follows the
// skin's joint order, which the vertices' joint numbers refer to, and stays empty for a node
// without a skin.
void ModelAsset::JointMatrices(int node, const std::vector<glm::mat4>& globals, std::vector<glm::mat4>& out) const {
  out.clear();
  const ModelNode& n = nodes[static_cast<size_t>(node)];
  if (n.skin < 0) return;
  const ModelSkin& skin = skins[static_cast<size_t>(n.skin)];
  // Read from right to left, the product below takes a vertex into its joint's space, out to the
  // posed model and back into the node's space, so the node's own matrix can still be applied
  // afterwards.
  const glm::mat4 toNode = glm::inverse(globals[static_cast<size_t>(node)]);
  for (size_t j = 0; j < skin.joints.size(); ++j)
    out.push_back(toNode * globals[static_cast<size_t>(skin.joints[j])] * skin.inverseBind[j]);
}

// Blends the joint matrices by weight: two joints at 0.5 each, one moved by (2, 0, 0) and one
// still, move the vertex by (1, 0, 0). The weights must add up to 1, as Convert leaves them for
// skinned primitives, or the position is scaled along with them.
void SkinVertices(const ModelPrimitive& prim, const std::vector<glm::mat4>& joints, std::vector<ModelVertex>& out) {
  out.resize(prim.vertices.size());
  for (size_t i = 0; i < prim.vertices.size(); ++i) {
    const ModelVertex& v = prim.vertices[i];
    glm::mat4 m(0.0f);
    for (int c = 0; c < 4; ++c)
      if (v.weights[c] > 0.0f && v.joints[c] < joints.size()) m += joints[v.joints[c]] * v.weights[c];
    ModelVertex& o = out[i];
    o = v;
    o.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
    // mat3 drops the translation, which must not affect a direction. Blending can change the
    // length, so the normal is rescaled, or taken from the rest pose if it comes out as zero.
    const glm::vec3 n = glm::mat3(m) * v.normal;
    o.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
  }
}

}  // namespace dovra::app
