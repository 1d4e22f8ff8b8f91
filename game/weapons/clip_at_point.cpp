/*
 * Plays one-shot sounds through a list of voices shared across the runtime. PlayClipAtPoint first
 * drops voices whose objects are gone, then takes the first silent one, cuts the front one if the
 * list is full, or else creates a new one. The chosen voice moves to the back before it plays,
 * which keeps the list in starting order.
 */
#include "game/weapons/clip_at_point.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"

namespace dovra {

namespace {
struct ClipVoices {
  std::vector<Ref<AudioSource>> voices;  // in the order they last started
};
}  // namespace

AudioClipRef PickClip(Runtime& rt, const std::vector<AudioClipRef>& clips) {
  if (clips.empty()) return nullptr;
  if (clips.size() == 1) return clips.front();
  return clips[static_cast<size_t>(rt.random().Range(0, static_cast<int>(clips.size())))];
}

GameObject* PlayClipAtPoint(Runtime& rt, const AudioClipRef& clip, const Vec3& position) {
  if (!clip) return nullptr;
  auto& voices = rt.GetStatics<ClipVoices>().voices;
  std::erase_if(voices, [](const Ref<AudioSource>& v) { return !v; });  // gone with their scene
  AudioSource* source = nullptr;
  // Starts one past the end, which is the index a newly created voice gets from emplace_back
  // below.
  size_t at = voices.size();
  for (size_t i = 0; i < voices.size() && !source; ++i)
    if (!voices[i]->isPlaying()) {
      source = voices[i].get();
      at = i;
    }
  if (!source && voices.size() >= kMaxClipVoices) {
    source = voices.front().get();
    at = 0;
  }
  if (!source) {
    GameObject* obj = rt.CreateObject("One shot audio");
    source = obj->AddComponent<AudioSource>();
    source->spatialBlend = 1.0f;
    voices.emplace_back(source);
  }
  // Most recently started last, so the front is the one to cut first.
  Ref<AudioSource> keep = voices[at];
  // The reference is copied into `keep` first, because erasing shifts the later voices down over
  // this slot.
  voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(at));
  voices.push_back(keep);
  source->Stop();
  source->gameObject().transform().SetPosition(position);
  source->clip = clip;
  source->Play();
  return &source->gameObject();
}

}  // namespace dovra
