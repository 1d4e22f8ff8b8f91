/*
 * Keeps a list of live particles that is aged, moved and refilled once a frame, and copies it into
 * the draw list on request. Play, Pause and Stop set the state across the effect, and Simulate
 * reads it to decide whether new particles are due. Timed and manual emission both end in EmitAt,
 * which applies the particle limit.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kGravity = 9.81f;  // m/s²
}  // namespace

void ParticleSystem::Awake() {
  // The base call registers this system; without it neither AfterUpdateStep nor AppendDraws would
  // be called by the RenderSystem.
  Renderer::Awake();
  random_.Seed(rt().Get<RenderSystem>().NextParticleSeed());
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlaySelf();
}

// Unlike Stop, this acts on this system alone and removes its live particles at once.
void ParticleSystem::OnDisable() {
  state_ = State::Stopped;
  cycleTime_ = 0.0;
  emitDebt_ = 0.0;
  particles_.clear();
}

template <class F>
void ParticleSystem::ForEachInEffect(F fn) {
  gameObject().ForEachComponentInChildren<ParticleSystem>(fn);
}

void ParticleSystem::PlaySelf() {
  if (!isActiveAndEnabled()) return;
  // Only a stopped system rewinds. Resuming from a pause keeps the cycle position and the owed
  // fraction of a particle.
  if (state_ == State::Stopped) {
    cycleTime_ = 0.0;
    emitDebt_ = 0.0;
  }
  state_ = State::Playing;
}

void ParticleSystem::Play() {
  ForEachInEffect([](ParticleSystem& p) { p.PlaySelf(); });
}

void ParticleSystem::Pause() {
  ForEachInEffect([](ParticleSystem& p) {
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::Stop() {
  ForEachInEffect([](ParticleSystem& p) {
    p.state_ = State::Stopped;
    p.cycleTime_ = 0.0;
    p.emitDebt_ = 0.0;
  });
}

void ParticleSystem::Clear() {
  ForEachInEffect([](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) { EmitAt(count, nullptr); }

void ParticleSystem::Emit(int count, const Vec3& worldPosition) {
  // EmitAt expects a point in the system's own space, so a world position is converted first for
  // local particles.
  const Vec3 local = worldSpace ? worldPosition : transform().InverseTransformPoint(worldPosition);
  EmitAt(count, &local);
}

void ParticleSystem::EmitAt(int count, const Vec3* position) {
  // With maxParticles 1000 and 995 alive, a request for 20 emits 5; the other 15 are dropped, not
  // postponed.
  const int room = std::max(0, maxParticles - particleCount());
  count = std::min(count, room);
  if (count <= 0) return;
  const Transform& t = transform();
  const Vec3 origin = position ? *position : (worldSpace ? t.position() : Vec3(0.0f));
  const Quat rot = worldSpace ? t.rotation() : Quat(1, 0, 0, 0);
  // An angle of 0 gives cosMax 1, so each direction is straight ahead; 180 gives -1, which covers
  // the full sphere.
  const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kPi / 180.0f);
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the cone.
    const float cosT = 1.0f - random_.Value() * (1.0f - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random_.Value() * 2.0f * kPi;
    const Vec3 dir(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
    Particle p;
    p.position = origin;
    p.velocity = rot * dir * startSpeed;
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    // The total is raised only after the loop, so i supplies the offset: after 40 earlier
    // particles, a batch of 3 gets 40, 41 and 42.
    p.number = static_cast<uint32_t>(emitted_ + i);
    particles_.push_back(p);
  }
  emitted_ += count;
}

void ParticleSystem::AfterUpdateStep() {
  if (!isActiveAndEnabled() || state_ == State::Paused) return;
  Simulate(rt().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  if (particles_.empty() && state_ != State::Playing) return;  // a finished burst costs nothing
  Vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Local particles store velocity in the object's axes, so world-down is turned into them to keep
  // the fall vertical when the object is tilted.
  if (!worldSpace && gravityModifier != 0.0f) gravity = transform().InverseTransformDirection(gravity);
  // Ages and moves the particles, dropping the expired ones in the same pass (order kept).
  const Vec3 dv = gravity * dt;
  size_t kept = 0;
  for (size_t i = 0, n = particles_.size(); i < n; ++i) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += dv;
    p.position += p.velocity * dt;
    if (kept != i) particles_[kept] = p;
    ++kept;
  }
  particles_.resize(kept);

  if (state_ != State::Playing) return;
  const double cycle = std::max(0.0f, duration);
  double step = dt;
  // A one-shot emits only for the rest of its cycle: at 0.95 s of 1 s, a 0.1 s frame counts as
  // 0.05 s.
  if (!loop) step = std::max(0.0, std::min(step, cycle - cycleTime_));
  emitDebt_ += step * std::max(0.0f, emissionRate);
  // Whole particles are emitted and the fraction carries over: at 10 per second and 0.016 s
  // frames, the debt grows by 0.16 and the first particle comes on the seventh frame.
  const int n = static_cast<int>(std::floor(emitDebt_));
  emitDebt_ -= n;
  // Emitting after the move pass leaves new particles at their origin with age 0 for this frame.
  EmitAt(n, nullptr);
  cycleTime_ += dt;
  // The tolerance keeps rounding in the summed frame times from costing a one-shot an extra frame.
  if (cycleTime_ >= cycle - 1e-9) {
    if (loop)
      cycleTime_ = cycle > 0 ? std::fmod(cycleTime_, cycle) : 0.0;
    else {
      state_ = State::Stopped;
      cycleTime_ = 0.0;
      emitDebt_ = 0.0;
    }
  }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return worldSpace ? p.position : transform().TransformPoint(p.position);
}

void ParticleSystem::AppendDraws(DrawList& out) const {
  const glm::mat4 m = transform().localToWorld();
  const int layer = gameObject().layer;
  const ParticleLook kind = ParseParticleLook(look);
  for (const Particle& p : particles_) {
    ParticleDraw d;
    d.renderer = this;
    d.position = worldSpace ? p.position : Vec3(m * Vec4(p.position, 1.0f));
    d.size = p.size;
    d.color = p.color;
    d.life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    d.layer = layer;
    d.look = kind;
    d.number = p.number;
    out.particles.push_back(d);
  }
}

}  // namespace dovra
