/*
 * Checks when audio sources start and stop, and which listener counts as the main one. The tests
 * build a runtime with clips made by hand and read the audio system in two ways: its history keeps
 * the plays that were started, and Voices lists what sounds now. The listener test switches
 * candidates on and off one after another, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/runtime/runtime.h"

namespace dovra {
namespace {

AudioClipRef Clip(double length) {
  auto c = std::make_shared<AudioClip>();
  c->path = "audio/shot.wav";
  c->name = "shot";
  c->length = length;
  return c;
}

TEST(AudioSource, PlayOnAwakeSoundsOnEveryActivation) {
  Runtime rt;
  GameObject* flash = rt.CreateObject("MuzzleFlash");
  // Switched off before the source is added, so that nothing awakes until the clip and playOnAwake
  // are set.
  flash->SetActive(false);
  auto* s = flash->AddComponent<AudioSource>();
  s->clip = Clip(0.5);
  s->playOnAwake = true;
  auto& audio = rt.Get<AudioSystem>();
  EXPECT_TRUE(audio.history().empty());
  flash->SetActive(true);  // first use from the pool
  EXPECT_TRUE(s->isPlaying());
  flash->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  flash->SetActive(true);  // revived
  EXPECT_EQ(audio.history().size(), 2u);
}

TEST(AudioSource, ADisabledSourceDoesNotPlay) {
  Runtime rt;
  auto* s = rt.CreateObject("Speaker")->AddComponent<AudioSource>();
  s->clip = Clip(1.0);
  s->SetEnabled(false);
  // A refused play leaves no entry in the history either.
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(rt.Get<AudioSystem>().history().empty());
}

TEST(AudioSource, VoicesListWhatPlaysWhereWithMuteAsSilence) {
  Runtime rt;
  GameObject* o = rt.CreateObject("Heli");
  o->transform().SetLocalPosition({4, 5, 6});
  auto* s = o->AddComponent<AudioSource>();
  s->clip = Clip(1.0);
  s->volume = 0.8f;
  s->spatialBlend = 1.0f;
  auto* idle = rt.CreateObject("Idle")->AddComponent<AudioSource>();
  idle->clip = Clip(1.0);
  s->Play();
  auto voices = rt.Get<AudioSystem>().Voices();
  // The second source has a clip but was not played, so it is not listed.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].source, s);
  EXPECT_EQ(voices[0].position, Vec3(4, 5, 6));
  EXPECT_FLOAT_EQ(voices[0].volume, 0.8f);
  s->mute = true;
  // A muted voice stays in the list at volume 0; it is not stopped.
  EXPECT_FLOAT_EQ(rt.Get<AudioSystem>().Voices()[0].volume, 0.0f);
  rt.time().timeScale = 0.0f;  // sound runs on real time
  // 1.5 seconds outlast the clip's 1.0 even though the time scale is zero.
  rt.Frame(1.5);
  EXPECT_TRUE(rt.Get<AudioSystem>().Voices().empty());
}

TEST(AudioListener, MainIsTheFirstEnabledListenerOnAnActiveObject) {
  Runtime rt;
  auto* off = rt.CreateObject("Off")->AddComponent<AudioListener>();
  off->SetEnabled(false);
  GameObject* hidden = rt.CreateObject("Hidden");
  hidden->AddComponent<AudioListener>();
  hidden->SetActive(false);
  GameObject* late = rt.CreateObject("Late");  // before the camera in the scene, awoken after it
  late->SetActive(false);
  late->AddComponent<AudioListener>();
  // Three listeners exist, but one is disabled and two sit on inactive objects, so none qualifies.
  EXPECT_EQ(AudioListener::main(rt), nullptr);
  auto* cam = rt.CreateObject("Camera")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::main(rt), cam);
  auto* second = rt.CreateObject("Second")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::main(rt), cam);
  late->SetActive(true);
  // Late became active last but was created before the camera, and the order in the scene decides.
  EXPECT_EQ(AudioListener::main(rt), late->GetComponent<AudioListener>()) << "several enabled: the first in the scene";
  late->SetActive(false);
  cam->SetEnabled(false);
  EXPECT_EQ(AudioListener::main(rt), second);
  // Late is inactive and the camera's listener disabled, so this removes the last candidate.
  rt.Destroy(&second->gameObject());
  rt.Frame(0.02);
  EXPECT_EQ(AudioListener::main(rt), nullptr) << "a destroyed listener is gone";
}

}  // namespace
}  // namespace dovra
