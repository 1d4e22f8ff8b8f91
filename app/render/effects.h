#pragma once
// Particles and the marks they leave: each particle system's look decides how its particles
// are drawn as camera-facing billboards (ParticleLook): soft round dots and smoke blended
// over the scene, fire (an animated ball of flame), sparks and muzzle flashes added to it as
// light. A fire burst near the ground leaves a scorch mark there, which fades after a while.
// The billboards of one look are drawn together in one call.
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "app/gl.h"
#include "app/render/atmosphere.h"
#include "engine/render/draw_list.h"

namespace dovra {
class AssetCache;
class Logger;
}  // namespace dovra

namespace dovra::app {

class TerrainShape;

struct ScorchMark {
  glm::vec3 position{0.0f};  // on the ground
  float size = 4.0f;         // metres across
  float age = 0.0f;          // seconds
};

// Keeps the scorch marks of fire bursts: a fire particle system that was not drawn in the
// previous frame and shows now within kReach metres above the ground leaves one mark under
// it. At most kMax marks stay (the oldest goes first); each fades out over its last seconds.
class ScorchMarks {
 public:
  static constexpr size_t kMax = 24;
  static constexpr float kLifetime = 40.0f, kFade = 10.0f, kReach = 6.0f;

  // `ground` gives the ground's height (no marks without one); `dt` the seconds since the
  // last frame.
  void Update(const DrawList& list, float dt, const TerrainShape* ground);
  const std::vector<ScorchMark>& marks() const { return marks_; }
  static float Opacity(const ScorchMark& m);

 private:
  std::unordered_set<const void*> seen_, now_;
  std::vector<ScorchMark> marks_;
};

// What a camera lets the effects show.
struct EffectView {
  glm::mat4 viewProjection{1.0f}, view{1.0f};
  glm::vec3 eye{0.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;
  float drawDistance = 1000.0f, fogStart = 100.0f, fogEnd = 700.0f;
  size_t stride = 1;  // every stride-th particle (low quality draws fewer)
};

class EffectRenderer {
 public:
  EffectRenderer(AssetCache& assets, Logger& log) : assets_(assets), log_(log) {}
  ~EffectRenderer();
  EffectRenderer(const EffectRenderer&) = delete;
  EffectRenderer& operator=(const EffectRenderer&) = delete;

  bool Init(std::string* error);
  // The scorch marks, then every visible particle. Leaves depth writes on and blending off.
  void Draw(const DrawList& list, const std::vector<ScorchMark>& marks, const EffectView& v, const WorldLook& look);

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
  };
  static constexpr int kKinds = 6;  // the particle looks, then the scorch marks
  static constexpr int kScorch = 5;
  void AppendParticle(const ParticleDraw& p, const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye);

  AssetCache& assets_;
  Logger& log_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLuint textures_[kKinds] = {};
  GLint uVp_ = -1, uMode_ = -1, uHeat_ = -1;
  AtmosphereUniforms air_;
  std::vector<Vertex> batch_[kKinds];
  std::vector<Vertex> all_;
};

}  // namespace dovra::app
