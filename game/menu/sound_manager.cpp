/*
 * Applies the player's two stored sound settings to a scene. Awake loads them, starts the music if
 * allowed and sets the button looks; the toggle methods flip a setting, show it and store it;
 * ButtonSound maps a cue name to an audio source. A preference that was never stored reads 0,
 * which means on.
 */
#include "game/menu/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/runtime/runtime.h"
#include "game/level/pref_keys.h"

namespace dovra {

SoundManager* SoundManager::instance(Runtime& rt) { return rt.GetStatics<Statics>().instance.get(); }

void SoundManager::Awake() {
  auto& reg = rt().GetStatics<Statics>().instance;
  // A manager that finds the slot taken leaves it alone but still loads the settings below.
  if (!reg) reg = this;

  IsMusic = rt().prefs().GetInt(prefs::kMusicSave, 0);
  if (IsMusic == 1) {
    ShowLook(MusicButton, 1);
  } else {
    if (BackGroundMusic) BackGroundMusic->Play();
    ShowLook(MusicButton, 0);
  }
  IsSound = rt().prefs().GetInt(prefs::kSoundSave, 0);
  ShowLook(SoundButton, IsSound == 1 ? 1 : 0);
}

void SoundManager::OnDestroy() {
  auto& reg = rt().GetStatics<Statics>().instance;
  if (reg.get() == this) reg = nullptr;
}

void SoundManager::ShowLook(const std::vector<Ref<GameObject>>& looks, int32_t shown) {
  // At most two entries are touched, and null ones are skipped.
  for (size_t i = 0; i < looks.size() && i < 2; ++i)
    if (looks[i]) looks[i]->SetActive(static_cast<int32_t>(i) == shown);
}

void SoundManager::ButtonSound(const std::string& ClickSound) {
  // Returning before the lookup means that with sounds off "Win" and "Fail" do not pause the music
  // either.
  if (IsSound == 1) return;
  struct Cue {
    const char* name;
    Ref<AudioSource> SoundManager::*source;
    bool pausesMusic;
  };
  static constexpr Cue kCues[] = {
      {"Play", &SoundManager::PlayBtn, false},
      {"Level", &SoundManager::LevelBtn, false},
      {"Free", &SoundManager::FreeButton, false},
      {"DroneUnlock", &SoundManager::DroneUnlockSound, false},
      {"Zoom", &SoundManager::ZoomBtn, false},
      {"CoinDetection", &SoundManager::CoinDetectionSound, false},
      {"EnemyDown", &SoundManager::EnemyDownSound, false},
      {"Win", &SoundManager::WinSound, true},
      {"Fail", &SoundManager::FailSound, true},
  };
  for (const Cue& cue : kCues) {
    if (ClickSound != cue.name) continue;
    // A cue without a source is silent, yet the pause below still applies.
    if (AudioSource* s = (this->*cue.source).get()) s->Play();
    if (cue.pausesMusic && BackGroundMusic) BackGroundMusic->Pause();
    return;
  }
}

void SoundManager::MuiscBtn() {
  if (IsMusic == 1) {
    IsMusic = 0;
    if (BackGroundMusic) BackGroundMusic->Play();
    ShowLook(MusicButton, 0);
  } else {
    IsMusic = 1;
    if (BackGroundMusic) BackGroundMusic->Pause();
    ShowLook(MusicButton, 1);
  }
  ButtonSound("Free");
  rt().prefs().SetInt(prefs::kMusicSave, IsMusic);
  rt().prefs().Save();
}

void SoundManager::SoundBtn() {
  // The flag flips before the click cue is requested: going from 0 to 1 is silent, going from 1 to
  // 0 is heard.
  IsSound = IsSound == 1 ? 0 : 1;
  ShowLook(SoundButton, IsSound);
  rt().prefs().SetInt(prefs::kSoundSave, IsSound);
  rt().prefs().Save();
  ButtonSound("Free");
}

void SoundManager::BGSoundOffON(bool IsStop) {
  if (!IsStop) {
    if (BackGroundMusic) BackGroundMusic->Stop();
    return;
  }
  IsMusic = rt().prefs().GetInt(prefs::kMusicSave, 0);
  if (IsMusic == 0 && BackGroundMusic) BackGroundMusic->Play();
}

}  // namespace dovra
