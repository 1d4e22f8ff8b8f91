#pragma once
// Marks the object whose position and orientation the player hears from (usually the main
// camera). The front end's mixer places 3D sounds relative to AudioListener::main.
#include "engine/scene/component.h"

namespace dovra {

class Runtime;

class AudioListener : public Component {
 public:
  // The first enabled listener on an active object, or null.
  static AudioListener* main(Runtime& rt);
};

}  // namespace dovra
