/*
 * Keeps a list of listeners per runtime, joined in Awake and left in OnDestroy, and picks the
 * active one from it.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/runtime/runtime.h"

namespace dovra {

void AudioListener::Awake() { rt().GetStatics<Known>().listeners.push_back(this); }

void AudioListener::OnDestroy() { std::erase(rt().GetStatics<Known>().listeners, this); }

AudioListener* AudioListener::main(Runtime& rt) {
  AudioListener* found = nullptr;
  for (AudioListener* l : rt.GetStatics<Known>().listeners) {
    if (!l->isActiveAndEnabled()) continue;
    if (found) {  // several: the first in the scene's order
      // The list is in Awake order, so the scene is searched only once a second active listener
      // turns up.
      for (AudioListener* s : rt.FindObjectsOfType<AudioListener>())
        if (s->isActiveAndEnabled()) return s;
      return nullptr;
    }
    found = l;
  }
  return found;
}

}  // namespace dovra
