#pragma once
// Marks the object whose position and orientation the player hears from (usually the main
// camera). The front end's mixer places 3D sounds relative to AudioListener::main.
#include <vector>

#include "engine/scene/component.h"

namespace dovra {

class Runtime;

class AudioListener : public Component {
 public:
  // The first enabled listener on an active object, or null. Asked for every sound that
  // starts: the runtime's listeners are kept in a list, so the scene is searched only when
  // more than one of them is enabled at once.
  static AudioListener* main(Runtime& rt);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Known {
    std::vector<AudioListener*> listeners;  // awoken and not yet destroyed
  };
};

}  // namespace dovra
