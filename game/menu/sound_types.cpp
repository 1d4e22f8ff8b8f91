/*
 * Makes SoundManager known to the type registry under text names. The data members go in as fields
 * and the button and music methods as operations, while the shared instance slot is registered
 * both as a static and through a lookup function.
 */
#include "game/menu/menu_topics.h"

#include "engine/audio/audio_source.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/runtime.h"
#include "game/menu/sound_manager.h"

namespace dovra {

void RegisterSoundTypes(TypeRegistry& reg) {
  // The names follow the C++ spelling exactly, including "MuiscBtn". The lookup lambda states
  // Component* as its return type because instance returns the derived pointer; it gives null
  // while no manager is registered.
  reg.Add<SoundManager>("SoundManager")
      .Field("BackGroundMusic", &SoundManager::BackGroundMusic)
      .Field("PlayBtn", &SoundManager::PlayBtn)
      .Field("LevelBtn", &SoundManager::LevelBtn)
      .Field("FreeButton", &SoundManager::FreeButton)
      .Field("DroneUnlockSound", &SoundManager::DroneUnlockSound)
      .Field("ZoomBtn", &SoundManager::ZoomBtn)
      .Field("TargetDestroy", &SoundManager::TargetDestroy)
      .Field("BigTarget", &SoundManager::BigTarget)
      .Field("WinSound", &SoundManager::WinSound)
      .Field("EnemyDownSound", &SoundManager::EnemyDownSound)
      .Field("FailSound", &SoundManager::FailSound)
      .Field("CoinDetectionSound", &SoundManager::CoinDetectionSound)
      .Field("MusicButton", &SoundManager::MusicButton)
      .Field("SoundButton", &SoundManager::SoundButton)
      .Field("IsMusic", &SoundManager::IsMusic)
      .Field("IsSound", &SoundManager::IsSound)
      .Op("ButtonSound", &SoundManager::ButtonSound)
      .Op("MuiscBtn", &SoundManager::MuiscBtn)
      .Op("SoundBtn", &SoundManager::SoundBtn)
      .Op("BGSoundOffON", &SoundManager::BGSoundOffON)
      .Static("instance", &SoundManager::Statics::instance)
      .Instance([](Runtime& rt) -> Component* { return SoundManager::instance(rt); });
}

}  // namespace dovra
