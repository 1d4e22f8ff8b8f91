#pragma once
// GameCutScene: the drone showcase shown at a level start after a drone was bought or
// unlocked. Activating its object hides the drone camera, the combat controls, the objective
// and the in-level display and shows the model of the stored drone for 7.2 s of game time;
// then it restores them, shows the fade screen and deactivates itself.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class GameCutScene : public Component {
 public:
  Ref<GameObject> FadeScreen;        // shown when the cut-scene ends
  Ref<GameObject> UI_Intractable;    // the combat controls
  Ref<GameObject> DroneCamera;       // the drone camera's object
  Ref<GameObject> Objective;         // the objective panel
  std::vector<Ref<GameObject>> Drone;  // drone models, one per drone index

  static constexpr double kLength = 7.2;  // seconds of game time

  void OnEnable() override;
  void EndCutScene();
};

}  // namespace dovra
