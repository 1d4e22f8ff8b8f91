/*
 * Checks the life of a particle effect, from playing and emitting to ageing, stopping and drawing.
 * Frames advance the system by scaled game time, and the tests read back the live particle count
 * and the running total of emitted ones, which differ once particles die or are cleared. Playing
 * and having live particles are separate states: a stopped system can still show particles, and
 * Emit works without playing. Further tests cover child systems, reactivation, calls by name and
 * the entries handed to the draw list.
 */
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

// The system keeps its defaults and is already playing on return, because it plays on awake and
// the object is active. Tests that want only their own particles stop it first.
ParticleSystem* AddEffect(Runtime& rt, const char* name = "Effect", Transform* parent = nullptr) {
  auto* p = rt.CreateObject(name, parent)->AddComponent<ParticleSystem>();
  return p;
}

TEST(ParticleSystem, NonLoopingSystemStopsAfterItsDurationOfScaledTime) {
  Runtime rt;
  auto* p = rt.CreateObject("Blast")->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->loop = false;
  p->duration = 1.0f;
  p->emissionRate = 10.0f;
  p->startLifetime = 5.0f;
  p->Play();
  rt.time().timeScale = 0.0f;
  for (int i = 0; i < 10; ++i) rt.Frame(0.25);  // paused game: the effect waits
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0);
  rt.time().timeScale = 1.0f;
  // Three frames reach 0.75 s of the 1 s duration; the fourth ends it, with 10 per second * 1 s =
  // 10 particles emitted.
  for (int i = 0; i < 3; ++i) rt.Frame(0.25);
  EXPECT_TRUE(p->isPlaying());
  rt.Frame(0.25);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->emittedCount(), 10);  // rate × duration, nothing beyond the end
  EXPECT_TRUE(p->IsAlive());         // the particles outlive the emission
  // 30 frames are 7.5 s, longer than the 5 s lifetime, so the last particle is gone too.
  for (int i = 0; i < 30; ++i) rt.Frame(0.25);
  EXPECT_EQ(p->emittedCount(), 10);
  EXPECT_FALSE(p->IsAlive());
}

TEST(ParticleSystem, LoopingSystemKeepsPlayingUntilStopped) {
  Runtime rt;
  auto* p = AddEffect(rt);  // plays on awake, loops
  for (int i = 0; i < 12; ++i) rt.Frame(0.25);
  EXPECT_TRUE(p->isPlaying());
  // 12 frames of 0.25 s are 3 s, so the default rate yields 10 particles per second.
  EXPECT_EQ(p->emittedCount(), 30);
  // Stop ends the emission but leaves living particles in place; Clear is what removes them.
  p->Stop();
  rt.Frame(0.25);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->emittedCount(), 30);
  EXPECT_GT(p->particleCount(), 0);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
}

TEST(ParticleSystem, EmitAddsParticlesUpToTheLimitWhetherOrNotPlaying) {
  Runtime rt;
  GameObject* o = rt.CreateObject("Gun");
  o->transform().SetLocalPosition({0, 2, 0});
  auto* p = o->AddComponent<ParticleSystem>();
  p->playOnAwake = false;
  p->Stop();
  p->maxParticles = 5;
  p->Emit(3);
  EXPECT_EQ(p->particleCount(), 3);
  // Only two of the four fit under the limit of 5, and emittedCount counts just the particles
  // really added.
  p->Emit(4);
  EXPECT_EQ(p->particleCount(), 5);
  EXPECT_EQ(p->emittedCount(), 5);
  p->Clear();
  // The position given to Emit is in world space: the object stands at (0, 2, 0), yet the particle
  // appears at (10, 0, 0) without that offset.
  p->Emit(1, Vec3(10, 0, 0));
  ASSERT_EQ(p->particleCount(), 1);
  const Vec3 w = p->WorldPosition(p->particles()[0]);
  EXPECT_NEAR(glm::distance(w, Vec3(10, 0, 0)), 0.0f, 1e-5f);
  // Particles age out after their lifetime.
  p->startLifetime = 0.5f;
  // The lifetime is fixed when a particle is emitted, so the new value of 0.5 s applies to these
  // two and not to the one already there.
  p->Emit(2);
  for (int i = 0; i < 2; ++i) rt.Frame(0.25);
  EXPECT_EQ(p->particleCount(), 1);  // the first one (lifetime 5) is left
}

TEST(ParticleSystem, PlayAndStopReachTheEffectsChildSystems) {
  Runtime rt;
  auto* parent = AddEffect(rt, "Explosion");
  auto* child = AddEffect(rt, "Smoke", &parent->transform());
  // Play and Stop on the parent reach down the transform hierarchy, so one call controls the whole
  // effect.
  parent->Stop();
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  child->Stop();  // a child alone does not stop its parent
  EXPECT_TRUE(parent->isPlaying());
}

TEST(ParticleSystem, ReactivationReplaysAPlayOnAwakeEffectFromAClearState) {
  Runtime rt;
  auto* p = AddEffect(rt);
  p->loop = false;
  // These 2 s outlast the default duration but not the particles, so deactivation still has
  // something to clear.
  for (int i = 0; i < 8; ++i) rt.Frame(0.25);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_GT(p->particleCount(), 0);
  p->gameObject().SetActive(false);
  EXPECT_EQ(p->particleCount(), 0);
  p->gameObject().SetActive(true);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FLOAT_EQ(p->time(), 0.0f);
}

TEST(ParticleSystem, EffectsLeaveTheGameplayRandomSequenceAlone) {
  Runtime plain;
  Runtime withEffects;
  auto* p = AddEffect(withEffects);
  p->Emit(50);
  for (int i = 0; i < 5; ++i) withEffects.Frame(0.1);
  // Both runtimes start with the same random sequence. If particles drew from it, the next bits of
  // the second runtime would differ.
  EXPECT_EQ(plain.random().NextBits(), withEffects.random().NextBits());
}

TEST(ParticleSystem, OperationsAreReachableByName) {
  Runtime rt;
  auto* p = AddEffect(rt);
  p->Stop();
  const TypeInfo* t = rt.registry().Find("ParticleSystem");
  ASSERT_NE(t, nullptr);
  // The named call takes its argument as Json, and an operation without parameters gets an empty
  // value.
  t->FindOp("Emit")->call(*p, Json(4));
  EXPECT_EQ(p->particleCount(), 4);
  t->FindOp("Play")->call(*p, Json());
  EXPECT_TRUE(p->isPlaying());
}

}  // namespace
}  // namespace dovra

namespace dovra {
namespace {

TEST(ParticleSystem, DrawsItsParticlesWithItsLookAndHowFarThroughTheirLifeTheyAre) {
  // "Glitter" is not a known look and falls back to Soft; the other names map to the look of the
  // same name.
  for (const auto& [name, look] : {std::pair{"Fire", ParticleLook::Fire}, std::pair{"Smoke", ParticleLook::Smoke},
                                   std::pair{"Spark", ParticleLook::Spark}, std::pair{"Flash", ParticleLook::Flash},
                                   std::pair{"Soft", ParticleLook::Soft}, std::pair{"Glitter", ParticleLook::Soft}}) {
    Runtime rt;
    auto* p = rt.CreateObject("Effect")->AddComponent<ParticleSystem>();
    p->look = name;
    p->Stop();  // it played on awake; only the one particle below
    p->startLifetime = 2.0f;
    p->Emit(1);
    rt.Frame(0.25);
    rt.Frame(0.25);
    DrawList list;
    rt.Get<RenderSystem>().Collect(list);
    ASSERT_EQ(list.particles.size(), 1u) << name;
    EXPECT_EQ(list.particles[0].look, look) << name;
    EXPECT_EQ(list.particles[0].renderer, p) << name;
    // Life is a fraction of the lifetime: two frames of 0.25 s out of 2 s give 0.25.
    EXPECT_NEAR(list.particles[0].life, 0.25f, 0.01f) << name << ": half a second of two";
  }
}

}  // namespace
}  // namespace dovra
