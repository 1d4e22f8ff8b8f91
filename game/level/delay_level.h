#pragma once
// DelayLevel: runs scene-configured actions 2 s of game time after play starts (the level
// controller's start notification). A level whose enemies wait uses it to call
// Levels_Manager.ActiveEnemy.
#include "engine/core/event.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/component.h"
#include "engine/scene/coroutine.h"

namespace dovra {

class DelayLevel : public Component {
 public:
  ActionList PlayAnything;

  static constexpr double kDelay = 2.0;  // seconds of game time

  void Start() override;
  void OnStartGame(Component* sender, const EventArgs& args);

 private:
  Co RunDelayed();
};

}  // namespace dovra
