#pragma once
// What the desktop renderer draws in one frame, collected from the scene by
// RenderSystem::Collect. Everything is in world space, in the game's axes (x right, y up,
// z forward; metres); colours are rgba in 0..1. Only renderers whose object is active in the
// hierarchy and which are enabled appear. Pointers identify their source and stay valid until
// the next frame step (the end of a frame destroys objects); text views point into the
// renderers and are valid as long.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/render/primitive_mesh.h"

namespace dovra {

class Camera;
class Renderer;

// One enabled camera on an active object.
struct CameraView {
  const Camera* camera = nullptr;
  // World → camera space. Camera space is left-handed: x right, y up, z along the view.
  glm::mat4 view{1.0f};
  // Camera space → clip space as OpenGL expects it: w = depth, visible depths map to NDC z in
  // [-1, 1]; projection * view is ready for a vertex shader. The game's axes are left-handed,
  // so a triangle (a, b, c) whose outward normal is cross(b - a, c - a) shows clockwise on
  // screen from its front: cull back faces with glFrontFace(GL_CW).
  glm::mat4 projection{1.0f};
  Vec3 position{0.0f};  // world
  Vec3 forward{0.0f, 0.0f, 1.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f, farClipPlane = 1000.0f;  // metres
  float depth = 0.0f;  // draw order: lower first
  uint32_t cullingMask = 0xFFFFFFFFu;  // layers it draws (bit per object layer)
};

// A mesh: a built-in primitive or a model file.
struct MeshDraw {
  const Renderer* renderer = nullptr;
  PrimitiveMesh primitive = PrimitiveMesh::None;
  std::string_view model;   // content-relative model path when primitive is None
  glm::mat4 world{1.0f};    // object → world (position, rotation, scale)
  Vec4 color{1.0f};
  int layer = 0;            // the object's layer, for cameras' culling masks
  bool skinned = false;     // from a SkinnedMeshRenderer
};

// A strip of world points: a LineRenderer's positions, or a trail's recent path from its
// oldest point to its object (the head). Width runs linearly from startWidth at the first
// point to endWidth at the last.
struct LineDraw {
  const Renderer* renderer = nullptr;
  uint32_t firstPoint = 0;  // index into DrawList::linePoints
  uint32_t pointCount = 0;
  float startWidth = 1.0f, endWidth = 1.0f;  // metres
  Vec4 color{1.0f};
  int layer = 0;
  bool trail = false;  // from a TrailRenderer (fade the tail towards transparency)
};

// How a particle system's particles are drawn (ParticleSystem::look): soft round dots, or
// animated fire, smoke, sparks and muzzle flashes.
enum class ParticleLook : uint8_t { Soft, Fire, Smoke, Spark, Flash };
ParticleLook ParseParticleLook(std::string_view name);  // unknown names: Soft

// One live particle, drawn as a camera-facing square.
struct ParticleDraw {
  const Renderer* renderer = nullptr;  // its particle system
  Vec3 position{0.0f};  // world
  float size = 1.0f;    // metres, edge length
  Vec4 color{1.0f};
  float life = 0.0f;    // age / lifetime: 0 when born, towards 1 as it runs out
  int layer = 0;
  ParticleLook look = ParticleLook::Soft;
  uint32_t number = 0;  // the particle's place in its system's order of emission
};

// A full-screen look over the cameras' views (ScreenEffect): none, a thermal sensor (warm
// targets bright), or night vision (amplified green light).
enum class ScreenLook : uint8_t { None, Thermal, NightVision };
ScreenLook ParseScreenLook(std::string_view name);  // unknown names: None

struct DrawList {
  std::vector<CameraView> cameras;  // ordered by depth, lowest first (draw them in this order)
  std::vector<MeshDraw> meshes;
  std::vector<LineDraw> lines;
  std::vector<Vec3> linePoints;     // shared by all lines
  std::vector<ParticleDraw> particles;
  ScreenLook screenLook = ScreenLook::None;

  // Empties the lists but keeps their memory for the next frame.
  void Clear() {
    cameras.clear();
    meshes.clear();
    lines.clear();
    linePoints.clear();
    particles.clear();
    screenLook = ScreenLook::None;
  }
};

}  // namespace dovra
