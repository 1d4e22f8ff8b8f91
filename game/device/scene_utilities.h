#pragma once
// Small components level designers place in scenes.
//
// AutoOffSceneObject: each time its object is enabled it hides the object timeToOff seconds
// later (game time).
// AutoTrigger: a contact of its trigger with an object tagged "Player" or "EnemyVehicle" runs
// PlayAnything; LevelCompleted() and LevelFail() win or fail the running level through the
// level controller, when there is one.
// SceneObjectSpawner: from its start, copies Template to SpwnPosition's position (no rotation,
// a new top-level object it does not track) 2 s later and then every DelayTime seconds of game
// time; a DelayTime of 0 or less makes that single first copy.
#include "engine/assets/assets.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AutoOffSceneObject : public Component {
 public:
  float timeToOff = 2.0f;  // seconds

  void OnEnable() override;
  void TurnOff();
};

class AutoTrigger : public Component {
 public:
  ActionList PlayAnything;

  void LevelCompleted();
  void LevelFail();
  void OnTriggerEnter(const TriggerEvent& e) override;

 private:
  void EndLevel(bool win);
};

class SceneObjectSpawner : public Component {
 public:
  static constexpr double kFirstCopyDelay = 2.0;  // seconds after start

  TemplateRef Template;
  Ref<GameObject> SpwnPosition;
  float DelayTime = 0.0f;  // seconds between copies

  void Start() override;
  void SpwanObject();
};

}  // namespace dovra
