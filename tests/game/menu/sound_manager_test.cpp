/*
 * Tests the sound manager against real audio sources. SoundScene names each clip after the field
 * that holds its source, so the audio system's history of started clips tells which cue was
 * played. Both settings are stored the other way round from what one might expect: 0 is on, which
 * is also the default, and 1 is off. They are written before the manager wakes, because it reads
 * them then and shows the matching button looks.
 */
#include "game/menu/sound_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../engine/prefs/temp_dir.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/runtime/runtime.h"
#include "game/game_types.h"
#include "game/level/pref_keys.h"

namespace dovra {
namespace {

// A scene with a sound manager, one source per cue (each with its own clip, named after its
// field) and the two toggle buttons with their on/off looks.
class SoundScene {
 public:
  // A negative music or sound leaves that key unset, so the manager has to use its default. A
  // given store is handed over to the runtime and goes away with the scene.
  explicit SoundScene(std::unique_ptr<PrefStore> store = nullptr, int music = -1, int sound = -1)
      : rt(Def(std::move(store))) {
    if (music >= 0) rt.prefs().SetInt(prefs::kMusicSave, music);
    if (sound >= 0) rt.prefs().SetInt(prefs::kSoundSave, sound);
    // The sources and looks first, so that they are live when the manager wakes up.
    music_ = Source("BackGroundMusic", true);
    for (const char* name : {"PlayBtn", "LevelBtn", "FreeButton", "DroneUnlockSound", "ZoomBtn", "TargetDestroy",
                             "BigTarget", "WinSound", "EnemyDownSound", "FailSound", "CoinDetectionSound"})
      sources_[name] = Source(name, false);
    for (int i = 0; i < 2; ++i) {
      musicLook[i] = rt.CreateObject("MusicLook" + std::to_string(i));
      soundLook[i] = rt.CreateObject("SoundLook" + std::to_string(i));
    }
    GameObject* holder = rt.CreateObject("Holder");
    // The manager wakes when the holder is activated at the end, with its sources and looks in
    // place. On an active object it could wake before the fields below are set.
    holder->SetActive(false);
    sm = holder->AddComponent<SoundManager>();
    sm->BackGroundMusic = music_;
    sm->PlayBtn = sources_["PlayBtn"];
    sm->LevelBtn = sources_["LevelBtn"];
    sm->FreeButton = sources_["FreeButton"];
    sm->DroneUnlockSound = sources_["DroneUnlockSound"];
    sm->ZoomBtn = sources_["ZoomBtn"];
    sm->TargetDestroy = sources_["TargetDestroy"];
    sm->BigTarget = sources_["BigTarget"];
    sm->WinSound = sources_["WinSound"];
    sm->EnemyDownSound = sources_["EnemyDownSound"];
    sm->FailSound = sources_["FailSound"];
    sm->CoinDetectionSound = sources_["CoinDetectionSound"];
    // Element 0 is the look for on and element 1 the look for off, in step with the stored values
    // 0 and 1.
    sm->MusicButton = {musicLook[0], musicLook[1]};
    sm->SoundButton = {soundLook[0], soundLook[1]};
    holder->SetActive(true);
    rt.Frame(0.02);
  }

  // Names of the clips started since the last call.
  std::vector<std::string> Played() {
    const auto& h = rt.Get<AudioSystem>().history();
    std::vector<std::string> out;
    // seen_ marks how much of the history has been reported. The tests often call Played just to
    // drop the start of the music, so that the next call returns only what their own action
    // started.
    for (size_t i = seen_; i < h.size(); ++i) out.push_back(h[i]->name);
    seen_ = h.size();
    return out;
  }
  bool MusicPlaying() const { return music_->isPlaying(); }
  // Both looks are checked, so a button showing on and off together counts as neither.
  bool MusicLookOn() const { return musicLook[0]->activeSelf() && !musicLook[1]->activeSelf(); }
  bool MusicLookOff() const { return musicLook[1]->activeSelf() && !musicLook[0]->activeSelf(); }
  bool SoundLookOn() const { return soundLook[0]->activeSelf() && !soundLook[1]->activeSelf(); }
  bool SoundLookOff() const { return soundLook[1]->activeSelf() && !soundLook[0]->activeSelf(); }

  Runtime rt;
  SoundManager* sm = nullptr;
  GameObject* musicLook[2] = {};
  GameObject* soundLook[2] = {};

 private:
  static RuntimeDef Def(std::unique_ptr<PrefStore> store) {
    RuntimeDef def;
    def.registerTypes = RegisterGameTypes;
    def.prefs = std::move(store);
    return def;
  }
  // Makes a source on an active object of its own, with a clip that carries the same name. The
  // clip is three seconds long, and only the music is set to loop, so it does not run out as a cue
  // does. The pointer stays good while rt keeps the object.
  AudioSource* Source(const std::string& name, bool loop) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = 3.0;
    AudioSource* s = rt.CreateObject(name)->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  AudioSource* music_ = nullptr;
  std::map<std::string, AudioSource*> sources_;
  size_t seen_ = 0;
};

TEST(SoundManager, RegistersAndStartsTheMusicWithBothSettingsOnByDefault) {
  SoundScene s;
  EXPECT_EQ(SoundManager::instance(s.rt), s.sm);
  EXPECT_EQ(s.sm->IsMusic, 0);
  EXPECT_EQ(s.sm->IsSound, 0);
  EXPECT_TRUE(s.MusicPlaying());
  EXPECT_TRUE(s.MusicLookOn());
  EXPECT_TRUE(s.SoundLookOn());
}

TEST(SoundManager, EachCuePlaysItsOwnSourceAndOnlyWinAndFailPauseTheMusic) {
  struct Case {
    const char* cue;
    const char* clip;
    bool pausesMusic;
  };
  // A cue's name differs from the clip it starts: Play starts PlayBtn. The last column is true
  // only for the two cues that end a level.
  const Case cases[] = {
      {"Play", "PlayBtn", false},           {"Level", "LevelBtn", false},
      {"Free", "FreeButton", false},        {"DroneUnlock", "DroneUnlockSound", false},
      {"Zoom", "ZoomBtn", false},           {"CoinDetection", "CoinDetectionSound", false},
      {"EnemyDown", "EnemyDownSound", false}, {"Win", "WinSound", true},
      {"Fail", "FailSound", true},
  };
  for (const Case& c : cases) {
    // Each cue gets a fresh scene, because Win and Fail leave the music paused and would spoil the
    // check of a later row.
    SoundScene s;
    s.Played();
    s.sm->ButtonSound(c.cue);
    EXPECT_EQ(s.Played(), std::vector<std::string>{c.clip}) << c.cue;
    EXPECT_EQ(s.MusicPlaying(), !c.pausesMusic) << c.cue;
  }
}

TEST(SoundManager, NamesOutsideTheTablePlayNothing) {
  SoundScene s;
  s.Played();
  // TargetDestroy is the field name of a source but no cue. The others miss a real cue by case, by
  // a trailing space or by being empty, so only exact names play.
  for (const char* name : {"play", "WIN", "", "TargetDestroy", "Zoom "}) s.sm->ButtonSound(name);
  EXPECT_TRUE(s.Played().empty());
  EXPECT_TRUE(s.MusicPlaying());
}

TEST(SoundManager, WithSoundsOffNoCuePlaysAndWinDoesNotPauseTheMusic) {
  SoundScene s(nullptr, /*music=*/0, /*sound=*/1);
  EXPECT_TRUE(s.SoundLookOff());
  s.Played();
  // Win and Fail are the telling ones: with sounds on they pause the music, so this shows that a
  // cue that is not heard leaves the music alone too.
  for (const char* cue : {"Win", "Fail", "Free", "Zoom"}) s.sm->ButtonSound(cue);
  EXPECT_TRUE(s.Played().empty());
  EXPECT_TRUE(s.MusicPlaying());
}

TEST(SoundManager, MusicOffKeepsTheMusicSilentThroughBGSoundOffON) {
  SoundScene s(nullptr, /*music=*/1, /*sound=*/0);
  EXPECT_FALSE(s.MusicPlaying());
  EXPECT_TRUE(s.MusicLookOff());
  // True asks for the music back, but the stored setting is off and has the last word.
  s.sm->BGSoundOffON(true);
  EXPECT_FALSE(s.MusicPlaying());

  // With the setting on, the argument decides: false silences the music and true starts it again.
  SoundScene on;
  on.sm->BGSoundOffON(false);
  EXPECT_FALSE(on.MusicPlaying());
  on.sm->BGSoundOffON(true);
  EXPECT_TRUE(on.MusicPlaying());
}

TEST(SoundManager, BGSoundOffONRereadsTheStoredMusicSetting) {
  SoundScene s;
  s.sm->BGSoundOffON(false);
  // Changed in the store without telling the manager, whose IsMusic is still 0. If the next call
  // trusted that value, it would start the music.
  s.rt.prefs().SetInt(prefs::kMusicSave, 1);
  s.sm->BGSoundOffON(true);
  EXPECT_EQ(s.sm->IsMusic, 1);
  EXPECT_FALSE(s.MusicPlaying());
}

TEST(SoundManager, MusicButtonTogglesStoresAndClicks) {
  SoundScene s;
  s.Played();
  s.sm->MuiscBtn();
  EXPECT_EQ(s.sm->IsMusic, 1);
  EXPECT_FALSE(s.MusicPlaying());
  EXPECT_TRUE(s.MusicLookOff());
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kMusicSave, -1), 1);
  // Switching the music off starts no clip, so only the click is reported.
  EXPECT_EQ(s.Played(), std::vector<std::string>{"FreeButton"});

  s.sm->MuiscBtn();
  EXPECT_EQ(s.sm->IsMusic, 0);
  EXPECT_TRUE(s.MusicPlaying());
  EXPECT_TRUE(s.MusicLookOn());
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kMusicSave, -1), 0);
  // The music starts again before the click is played, and the history keeps that order.
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"BackGroundMusic", "FreeButton"}));
}

TEST(SoundManager, WinLeavesTheMusicPausedUntilTheMusicButtonIsPressedTwice) {
  SoundScene s;
  s.sm->ButtonSound("Win");
  EXPECT_FALSE(s.MusicPlaying());
  // Win paused the source but left the setting on, so this press finds it on and switches it off.
  // It takes the second press to hear the music again.
  s.sm->MuiscBtn();  // music on -> off
  EXPECT_FALSE(s.MusicPlaying());
  s.sm->MuiscBtn();  // off -> on plays it again
  EXPECT_TRUE(s.MusicPlaying());
}

TEST(SoundManager, SoundButtonsOwnClickIsHeardOnlyWhenItSwitchesSoundsOn) {
  SoundScene s;
  s.Played();
  // The new setting applies before the click is asked for. Going to 1 therefore silences the
  // button's own click, and going back to 0 lets it be heard.
  s.sm->SoundBtn();
  EXPECT_EQ(s.sm->IsSound, 1);
  EXPECT_TRUE(s.SoundLookOff());
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kSoundSave, -1), 1);
  EXPECT_TRUE(s.Played().empty());

  s.sm->SoundBtn();
  EXPECT_EQ(s.sm->IsSound, 0);
  EXPECT_TRUE(s.SoundLookOn());
  EXPECT_EQ(s.rt.prefs().GetInt(prefs::kSoundSave, -1), 0);
  EXPECT_EQ(s.Played(), std::vector<std::string>{"FreeButton"});
}

TEST(SoundManager, BothSwitchesPersistAcrossRuns) {
  test::TempDir dir;
  const auto file = dir / "prefs.db";
  // Locals are destroyed in reverse order, so the directory and the log outlast both stores.
  Logger log;
  {
    // The inner block ends the first run: its runtime and store are gone before the file is opened
    // again, so the second scene can know the switches only from the file.
    SoundScene first(std::make_unique<SqlitePrefStore>(file, log));
    first.sm->MuiscBtn();
    first.sm->SoundBtn();
  }
  SoundScene second(std::make_unique<SqlitePrefStore>(file, log));
  EXPECT_EQ(second.sm->IsMusic, 1);
  EXPECT_EQ(second.sm->IsSound, 1);
  EXPECT_FALSE(second.MusicPlaying());
  EXPECT_TRUE(second.MusicLookOff());
  EXPECT_TRUE(second.SoundLookOff());
  // Clears the list first, so that an empty result below speaks only for the Free cue, which the
  // restored sound setting has to silence.
  second.Played();
  second.sm->ButtonSound("Free");
  EXPECT_TRUE(second.Played().empty());
}

TEST(SoundManager, ALaterManagerLeavesTheRegisteredOneInPlace) {
  SoundScene s;
  // Woken on an active object with no sources or looks assigned, while the first manager is still
  // registered.
  SoundManager* second = s.rt.CreateObject("Second")->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::instance(s.rt), s.sm);
  s.rt.Destroy(&s.sm->gameObject());
  s.rt.Frame(0.02);
  // Destroying the registered manager empties the registration after the frame. The second one is
  // still alive but does not move up, so callers have to expect null here.
  EXPECT_EQ(SoundManager::instance(s.rt), nullptr);
  (void)second;
}

}  // namespace
}  // namespace dovra
