// The helicopter's rotor, engine sound and engine-level slider follow its engine level.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/slider.h"
#include "game/heli/elevate_torque_ui.h"
#include "game/heli/heli_audio_system.h"
#include "game/heli/heli_rotor.h"
#include "tests/game/heli/heli_test_support.h"

namespace dovra {
namespace {

using testing::AddGround;
using testing::Frames;
using testing::HeliRuntimeDef;
using testing::PlayerHeli;

// A clip with a name and a length of one second but no sound data. Each call makes a new object,
// so the tests can tell clips apart by reference.
AudioClipRef Clip(const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->path = name;
  c->length = 1.0;
  return c;
}

TEST(HeliFeedback, RotorSpinsAtTheEngineLevelBelow50And500Above) {
  Runtime rt(HeliRuntimeDef());
  AddGround(rt);
  PlayerHeli heli(rt, "Heli", Vec3(0, 1.6f, 0), 8);
  GameObject* rotorObj = rt.CreateObject("Rotor", &heli.root->transform());
  auto* rotor = rotorObj->AddComponent<Vr_Rotor>();
  rotor->Heli_controller = heli.ctrl;
  Frames(rt, 2);  // level 5 at the first step, 10 at the second
  EXPECT_FLOAT_EQ(rotor->RotorSpeed, 10.0f);
  EXPECT_NEAR(WrapAngle180(rotorObj->transform().localEulerAngles().y), 15.0f, 1e-3f);  // 5 + 10 degrees
  // Twelve steps of 5 bring the level to 60, past the limit of 50.
  Frames(rt, 10);
  EXPECT_FLOAT_EQ(rotor->RotorSpeed, 500.0f);
  // Without a controller the rotor must hold its last angle.
  rotor->Heli_controller = nullptr;
  const Quat before = rotorObj->transform().localRotation();
  Frames(rt, 1);
  EXPECT_EQ(rotorObj->transform().localRotation(), before) << "no helicopter: no spin";
}

TEST(HeliFeedback, EnginePitchRisesWithTheLevelSwitchesClipsAndStopsAfterShutDown) {
  Runtime rt(HeliRuntimeDef());
  AddGround(rt);
  PlayerHeli heli(rt, "Heli", Vec3(0, 1.6f, 0), 8, false);
  auto* src = heli.root->AddComponent<AudioSource>();
  auto* snd = heli.root->AddComponent<Vr_Heli_Audio_System>();
  // With these values the pitch is 0.3 + level / 700, so it reaches 0.9 at level 420.
  snd->StartPitchValue = 0.3f;
  snd->PitchMutiplier = 700.0f;
  snd->MidPitch = Clip("mid.wav");
  snd->HighPitch = Clip("high.wav");
  snd->Heli_Sound_Source = src;
  auto* slider = rt.CreateObject("Slider")->AddComponent<Slider>();
  auto* ui = rt.CreateObject("EngineUi")->AddComponent<VrElevateTorqueUI>();
  ui->VrH = heli.ctrl;
  ui->slideme = slider;
  heli.root->SetActive(true);
  Frames(rt, 1);
  EXPECT_EQ(snd->helictrl.get(), heli.ctrl) << "found on the same object";
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->clip, snd->MidPitch);
  Frames(rt, 40);  // level 205
  EXPECT_NEAR(src->pitch, 0.3f + 205.0f / 700.0f, 1e-4f);
  // The slider shows a thousandth of the level plus 0.1, here 0.305.
  EXPECT_NEAR(slider->value, 205.0f / 1000.0f + 0.1f, 1e-4f);
  // 101 steps in all give level 505 if uncapped, and the cap still lies above the 420 needed.
  Frames(rt, 60);  // past 0.9: the high clip
  EXPECT_EQ(src->clip, snd->HighPitch);
  EXPECT_GE(src->pitch, 0.9f);
  rt.Get<Input>().PushKey("E", true);  // ignition off
  // Shutting off cuts the level to 50 and then takes 5 per step, so it is 0 well before 30 frames
  // have passed.
  Frames(rt, 30);
  EXPECT_EQ(src->clip, snd->MidPitch);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_LE(src->pitch, snd->StartPitchValue);
}

}  // namespace
}  // namespace dovra
