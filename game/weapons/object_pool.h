#pragma once
// ObjectPool: the pool member of a pooled object (projectiles, effects, shells, enemy
// bullets). Revived by the ObjectPoolManager on a spawn, it resets its body, line, particles
// and trails, returns itself after `LifeTime` and, on return, restores the pose of its last
// spawn and deactivates. A revived object has exactly one pending return.
#include <cstdint>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"
#include "engine/scene/ref.h"

namespace dovra {

class LineRenderer;
class ObjectPoolManager;
class Rigidbody;
class TrailRenderer;

class ObjectPool : public Component {
 public:
  bool Active = false;   // in use: spawned and not yet returned
  TemplateRef Template;  // the template of the last spawn
  float LifeTime = 0.0f; // seconds from spawn to the automatic return; <= 0: none
  Vec3 positionTemp{0.0f};                      // pose of creation, then of every spawn
  Quat rotationTemp{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scaleTemp{1.0f};
  Ref<Rigidbody> rigidBody;        // looked up on creation
  Ref<LineRenderer> lineRenderer;
  std::vector<Ref<TrailRenderer>> trailRenderers;  // the active trails of the object's tree
  std::vector<float> trailTemp;                    // their configured trail times, same order
  uint64_t destroyRoutine = 0;     // the pending timed return (0: none)

  // Revives this object at a pose: lifeTime −1 keeps `LifeTime`.
  virtual void OnSpawn(const Vec3& position, const Vec3& scale, const Quat& rotation, const TemplateRef& tmpl,
                       float lifeTime);
  // Returns this object now.
  virtual void OnDestroyed();
  // The return steps.
  void Destroying();
  // Schedule the return after `time` seconds of game time (both the same).
  void SetDestroy(float time);
  void Destroying(float time);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ObjectPoolManager;
  void ScheduleDestroy(float time);
  Co SetDestroying(float time);

  // The manager whose list holds this object, its position there and the list it was in.
  Ref<ObjectPoolManager> manager_;
  uint32_t managerIndex_ = 0;
  uint32_t managerGeneration_ = 0;
  bool queuedIdle_ = false;  // waiting in the manager's idle heap
};

}  // namespace dovra
