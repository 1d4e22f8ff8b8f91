#pragma once
// Vr_Heli_Audio_System: the engine sound of a helicopter, its pitch following the engine
// level: StartPitchValue + level / PitchMutiplier while it spools up (until the pitch reaches
// 1), MidPitch switching to HighPitch above 0.9; after ignition off the pitch falls with the
// level below 50, back to MidPitch below 0.7, and the sound stops at StartPitchValue.
// The helicopter is the Vr_Heli_Controller on the same object (helictrl), else Aihelictrl.
#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;
class Vr_Heli_Controller;
class Vr_AI_Heli_Controller;

class Vr_Heli_Audio_System : public Component {
 public:
  float StartPitchValue = 0.0f;
  float PitchMutiplier = 1.0f;
  AudioClipRef MidPitch;
  AudioClipRef HighPitch;
  Ref<AudioSource> Heli_Sound_Source;
  Ref<Vr_Heli_Controller> helictrl;
  Ref<Vr_AI_Heli_Controller> Aihelictrl;

  void Start() override;
  void Update() override;
};

}  // namespace dovra
