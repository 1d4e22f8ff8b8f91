#pragma once
// A glTF 2.0 model (.glb or .gltf) read into plain memory: its node hierarchy, meshes (positions,
// normals, texture coordinates, vertex colours, skin joints and weights), base colours and
// base-colour images, skins and animations, with the pose of the nodes at any time of an
// animation. Nothing here touches OpenGL, so tests and tools can load models too.
//
// Everything stays in glTF's own axes (right-handed, y up, +z towards the viewer); the game's
// axes are left-handed, so whoever draws a model in the world puts kGltfToGame in between.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dovra::app {

// Mirrors z: glTF's axes to the game's (see draw_list.h).
inline const glm::mat4 kGltfToGame{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

struct ModelVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};       // COLOR_0 (baked occlusion and tints), white without it
  glm::u16vec4 joints{0};      // indices into the skin's joints
  glm::vec4 weights{0.0f};     // sum 1 on a skinned mesh, all 0 otherwise
};

struct ModelPrimitive {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  glm::vec4 baseColor{1.0f};      // the material's base colour factor
  glm::vec3 emissive{0.0f};       // light of its own (tracers, lamps), added after shading
  int image = -1;                 // base-colour image, index into ModelAsset::images, or -1
  // Takes the renderer's colour: its material's name starts with "paint" (the painted
  // surface), or the model has no such material, in which case all of it does.
  bool tinted = true;
};

struct ModelMesh {
  std::string name;
  std::vector<ModelPrimitive> primitives;
  bool skinned = false;  // carries joints and weights
};

struct ModelNode {
  std::string name;
  int parent = -1;
  std::vector<int> children;
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  int mesh = -1;
  int skin = -1;
};

struct ModelSkin {
  std::vector<int> joints;              // node indices
  std::vector<glm::mat4> inverseBind;   // one per joint
};

struct ModelChannel {
  enum class Path { Translation, Rotation, Scale };
  int node = -1;
  Path path = Path::Translation;
  bool step = false;               // STEP interpolation, else LINEAR
  std::vector<float> times;        // seconds, rising
  std::vector<glm::vec4> values;   // xyz, or a quaternion as (x, y, z, w)
};

struct ModelAnimation {
  std::string name;
  float duration = 0.0f;  // seconds, the last key of any channel
  std::vector<ModelChannel> channels;
};

struct ModelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 8-bit rgba rows, top row first
};

class ModelAsset {
 public:
  // Empty with `error` set (a sentence naming what is wrong) when the file is missing, cut short
  // or not a model this game can draw (no triangles, an accessor outside its buffer, ...).
  static std::optional<ModelAsset> Load(const std::string& path, std::string* error);
  static std::optional<ModelAsset> FromBytes(const std::vector<uint8_t>& bytes, std::string* error);

  std::vector<ModelNode> nodes;  // parents come before their children
  std::vector<int> roots;        // nodes of the default scene without a parent
  std::vector<ModelMesh> meshes;
  std::vector<ModelSkin> skins;
  std::vector<ModelAnimation> animations;
  std::vector<ModelImage> images;

  int FindNode(std::string_view name) const;       // -1 when absent
  int FindAnimation(std::string_view name) const;  // -1 when absent
  size_t TriangleCount() const;

  // Model-space matrix of every node at `seconds` into `animation` (-1: the rest pose).
  // A looping animation wraps; otherwise it holds its last key.
  void Pose(int animation, float seconds, bool loop, std::vector<glm::mat4>& globals) const;
  // The matrices that take a skinned mesh's vertices to the space of the node that holds it.
  void JointMatrices(int node, const std::vector<glm::mat4>& globals, std::vector<glm::mat4>& out) const;
};

// `prim`'s vertices moved by their joints (positions and normals; the rest copied).
void SkinVertices(const ModelPrimitive& prim, const std::vector<glm::mat4>& joints, std::vector<ModelVertex>& out);

}  // namespace dovra::app
