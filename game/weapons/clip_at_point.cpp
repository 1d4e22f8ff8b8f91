#include "game/weapons/clip_at_point.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"

namespace dovra {

GameObject* PlayClipAtPoint(Runtime& rt, const AudioClipRef& clip, const Vec3& position) {
  if (!clip) return nullptr;
  GameObject* obj = rt.CreateObject("One shot audio");
  obj->transform().SetPosition(position);
  auto* source = obj->AddComponent<AudioSource>();
  source->clip = clip;
  source->spatialBlend = 1.0f;
  source->Play();
  // A clip without a readable length still goes away.
  rt.Destroy(obj, std::max(clip->length, 0.1));
  return obj;
}

}  // namespace dovra
