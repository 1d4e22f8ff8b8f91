#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine_types.h"

namespace dovra {

void RegisterMediaTypes(TypeRegistry& reg) {
  reg.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("mute", &AudioSource::mute)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

}  // namespace dovra
