/*
 * Carries a pooled object through revival, return and idling. Awake caches its components and
 * trail times, OnSpawn applies a pose and activates it, and both the timed and the direct return
 * run through OnDestroyed. Each schedule replaces the pending one through destroyRoutine, so the
 * latest call decides when the object goes back.
 */
#include "game/weapons/object_pool.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/runtime.h"
#include "game/weapons/object_pool_manager.h"

namespace dovra {

void ObjectPool::Awake() {
  Transform& t = transform();
  scaleTemp = t.localScale();
  positionTemp = t.localPosition();
  rotationTemp = t.localRotation();
  rigidBody = GetComponent<Rigidbody>();
  lineRenderer = GetComponent<LineRenderer>();
  std::vector<TrailRenderer*> trails;
  gameObject().GetComponentsInChildren<TrailRenderer>(trails, false);
  trailRenderers.clear();
  trailTemp.clear();
  for (TrailRenderer* tr : trails) {
    trailRenderers.emplace_back(tr);
    // Kept because a return sets the trail's time to 0 and the next spawn needs the configured
    // value.
    trailTemp.push_back(tr->time);
  }
}

void ObjectPool::OnEnable() {
  if (LifeTime > 0) ScheduleDestroy(LifeTime);
}

void ObjectPool::OnDisable() {
  // Drops the pending return, so a timer from this flight cannot cut the next one short.
  if (destroyRoutine) StopCoroutine(destroyRoutine);
  destroyRoutine = 0;
}

void ObjectPool::OnSpawn(const Vec3& position, const Vec3& scale, const Quat& rotation, const TemplateRef& tmpl,
                         float lifeTime) {
  // Only exactly −1 keeps the current value; 0 is stored and starts no timer below.
  if (lifeTime != -1.0f) LifeTime = lifeTime;
  if (Renderer* r = GetComponent<Renderer>()) r->SetEnabled(true);
  Template = tmpl;
  Transform& t = transform();
  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale(scale);
  positionTemp = position;
  rotationTemp = rotation;
  scaleTemp = scale;
  if (Rigidbody* rb = rigidBody.get()) {
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
  if (LineRenderer* line = lineRenderer.get()) {
    // Both ends meet at the new position, so the line of the previous use is not drawn.
    line->SetPosition(0, t.position());
    line->SetPosition(1, t.position());
  }
  for (size_t i = 0; i < trailRenderers.size() && i < trailTemp.size(); ++i)
    if (TrailRenderer* tr = trailRenderers[i].get()) tr->time = trailTemp[i];
  Active = true;
  gameObject().SetActive(true);
  // Played once active: a particle system on an inactive object cannot start.
  if (ParticleSystem* ps = GetComponent<ParticleSystem>()) ps->Play();
  // Needed besides OnEnable: a new copy may already be active, with a timer started before
  // lifeTime was applied. That timer is replaced, not doubled.
  if (LifeTime > 0) ScheduleDestroy(LifeTime);
}

void ObjectPool::OnDestroyed() { Destroying(); }

void ObjectPool::Destroying() {
  if (Renderer* r = GetComponent<Renderer>()) r->SetEnabled(false);
  Transform& t = transform();
  t.SetLocalScale(scaleTemp);
  t.SetPosition(positionTemp);
  t.SetRotation(rotationTemp);
  if (Rigidbody* rb = rigidBody.get()) {
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
  if (LineRenderer* line = lineRenderer.get()) {
    line->SetPosition(0, t.position());
    line->SetPosition(1, t.position());
  }
  if (ParticleSystem* ps = GetComponent<ParticleSystem>()) ps->Stop();
  for (auto& ref : trailRenderers)
    if (TrailRenderer* tr = ref.get()) {
      tr->time = 0;
      tr->Clear();
    }
  gameObject().SetActive(false);
  Active = false;
  // Reported last, once Active is false, because a spawn takes only objects that are not in use.
  if (ObjectPoolManager* m = manager_.get()) m->Returned(*this);
}

void ObjectPool::SetDestroy(float time) { ScheduleDestroy(time); }
void ObjectPool::Destroying(float time) { ScheduleDestroy(time); }

void ObjectPool::ScheduleDestroy(float time) {
  if (destroyRoutine) StopCoroutine(destroyRoutine);
  destroyRoutine = 0;
  destroyRoutine = StartCoroutine(SetDestroying(time));
}

Co ObjectPool::SetDestroying(float time) {
  co_await WaitForSeconds(time);
  // Cleared before the return, which disables the object: OnDisable would otherwise stop the very
  // coroutine that is running here.
  destroyRoutine = 0;
  OnDestroyed();
}

}  // namespace dovra
