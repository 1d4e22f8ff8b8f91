#include "engine/audio/audio_listener.h"

#include "engine/runtime/runtime.h"

namespace dovra {

AudioListener* AudioListener::main(Runtime& rt) {
  for (AudioListener* l : rt.FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace dovra
