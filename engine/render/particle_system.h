#pragma once
// A particle effect: muzzle flashes, smoke, sparks, explosions. Headless it simulates its
// particles (position, velocity, age) so that the desktop renderer can draw them and tests can
// count them; every time in here is scaled time, so a time scale of 0 freezes effects.
//
// A cycle lasts `duration` seconds; while playing, particles are emitted at `emissionRate`
// per second. A looping system starts a new cycle at the end of each; a non-looping one stops
// at the end of its cycle (isPlaying turns false), and its live particles then run out their
// lifetime. Particles leave the object's origin along its forward axis, within a cone of
// `coneAngle` degrees, at `startSpeed`; they move with the object unless `worldSpace`.
//
// Play, Pause, Stop and Clear act on this system and on the systems of its active
// descendants, as one effect. Emit acts on this system alone and works whether or not it is
// playing. With `playOnAwake` the effect plays whenever it becomes enabled on an active object;
// deactivating or disabling it stops it and clears its particles.
//
// The simulation runs once per frame after LateUpdate (RenderSystem); its random numbers are
// the system's own, so effects never change the game's random sequence.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"

namespace dovra {

struct Particle {
  Vec3 position{0.0f};  // the system's space: world when worldSpace, else the object's local
  Vec3 velocity{0.0f};  // metres per second, same space
  float age = 0.0f;     // seconds
  float lifetime = 1.0f;
  float size = 1.0f;    // metres
  Vec4 color{1.0f};
  uint32_t number = 0;  // its place in the order of emission (draws vary their look by it)
};

class ParticleSystem : public Renderer {
 public:
  bool playOnAwake = true;
  bool loop = true;
  float duration = 1.0f;         // seconds of one cycle
  Vec4 startColor{1.0f};         // rgba, 0..1
  float startLifetime = 5.0f;    // seconds a particle lives
  float startSpeed = 5.0f;       // metres per second
  float startSize = 1.0f;        // metres
  float emissionRate = 10.0f;    // particles per second while playing
  float coneAngle = 25.0f;       // half-angle in degrees about the forward axis
  float gravityModifier = 0.0f;  // multiple of 9.81 m/s² downwards
  int maxParticles = 1000;       // live particles beyond this are not emitted
  bool worldSpace = false;       // particles stay where they were emitted when the object moves
  std::string look = "Soft";     // how they are drawn: "Soft", "Fire", "Smoke", "Spark", "Flash"

  void Play();
  void Pause();
  // Stops emitting and rewinds the cycle; live particles run out their lifetime.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Emits `count` particles now at the origin (or at a world position).
  void Emit(int count);
  void Emit(int count, const Vec3& worldPosition);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return isPlaying(); }
  // Playing, paused, or stopped with particles still alive.
  bool IsAlive() const { return state_ != State::Stopped || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Particles emitted since creation (the limit's refusals not counted).
  int64_t emittedCount() const { return emitted_; }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(cycleTime_); }
  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's position in world space.
  Vec3 WorldPosition(const Particle& p) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool advancesOverTime() const override { return true; }
  void AfterUpdateStep() override;
  void AppendDraws(DrawList& out) const override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class F>
  void ForEachInEffect(F fn);
  void PlaySelf();
  void EmitAt(int count, const Vec3* localPosition);
  void Simulate(float dt);

  State state_ = State::Stopped;
  double cycleTime_ = 0.0;
  double emitDebt_ = 0.0;  // fractional particles owed by the emission rate
  int64_t emitted_ = 0;
  std::vector<Particle> particles_;
  Random random_;
};

}  // namespace dovra
