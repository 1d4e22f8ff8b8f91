#pragma once
// SoundManager: the background music and the named sound cues of a scene, and the player's two
// sound settings (music on/off, sounds on/off) with their toggle buttons. The settings are
// stored at once under "MusicSave" and "SoundSave" (1 = off) and flushed.
//
// Cues: "Play", "Level", "Free", "DroneUnlock", "Zoom", "CoinDetection", "EnemyDown", "Win"
// and "Fail" ("Win" and "Fail" also pause the music). Names are exact and case-sensitive; any
// other name plays nothing, and with sounds off nothing plays at all.
//
// The manager reads the settings and starts the music at its creation (Awake); a source plays
// only once it is live, so scenes place the audio sources before the manager.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace dovra {

class AudioSource;
class Runtime;

class SoundManager : public Component {
 public:
  struct Statics {
    Ref<SoundManager> instance;  // the registered sound manager of the running scene
  };
  static SoundManager* instance(Runtime& rt);

  Ref<AudioSource> BackGroundMusic;
  Ref<AudioSource> PlayBtn, LevelBtn, FreeButton, DroneUnlockSound, ZoomBtn;
  Ref<AudioSource> TargetDestroy, BigTarget;  // played directly by the enemy handler
  Ref<AudioSource> WinSound, EnemyDownSound, FailSound, CoinDetectionSound;
  std::vector<Ref<GameObject>> MusicButton;  // [0] look for music on, [1] for music off
  std::vector<Ref<GameObject>> SoundButton;  // [0] look for sounds on, [1] for sounds off
  int32_t IsMusic = 0;  // 1 = music off
  int32_t IsSound = 0;  // 1 = sounds off

  // Plays the cue `ClickSound` unless sounds are off.
  void ButtonSound(const std::string& ClickSound);
  // The music toggle button.
  void MuiscBtn();
  // The sound toggle button.
  void SoundBtn();
  // false stops the music; true plays it again when the stored setting says music is on.
  void BGSoundOffON(bool IsStop);

  void Awake() override;
  void OnDestroy() override;

 private:
  // Shows looks[shown] and hides the other of the two.
  void ShowLook(const std::vector<Ref<GameObject>>& looks, int32_t shown);
};

}  // namespace dovra
