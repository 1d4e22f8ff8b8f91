// A free-mode map played by the bot: one session from the map's loading cover through each
// wave's objective, play and wave-complete panel to the next wave, as a player plays it. The
// drone's health carries from one wave to the next, as in the game.
#include <cmath>

#include "bot/bot_player.h"
#include "bot/level_run.h"
#include "bot/play_session.h"
#include "bot/tally.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/pref_keys.h"

namespace dovra::bot {

std::vector<LevelResult> PlayFreeMap(const RunDef& def, int* waveCount) {
  std::vector<LevelResult> out;
  SessionDef sd;
  sd.mode = kFreeMode, sd.level = def.level, sd.seed = def.seed, sd.services = def.services;
  sd.prefs = {{"CompletedTutorial", 1}, {"DroneShow", 1}};
  PlaySession s(sd);
  // Per wave the simulated seconds since the wave before (the first with the boot), so that
  // they add up to the whole session.
  double counted = 0.0;
  auto simulated = [&]() {
    const double now = s.rt().time().realtimeSinceStartup, d = now - counted;
    counted = now;
    return d;
  };
  auto failed = [&](const char* outcome) {
    LevelResult r;
    r.mode = kFreeMode, r.map = def.level, r.level = int(out.size());
    r.outcome = outcome;
    r.simulatedSeconds = simulated();
    out.push_back(r);
    return out;
  };
  FreeModeManager* fm = s.loaded() ? FreeModeManager::Instance(s.rt()) : nullptr;
  if (!fm) return failed("unfinished");
  BotPlayer bot(s, *def.profile, def.seed * 7919u + 17u);
  bool started = false, ended = false;
  const int startToken = fm->OnStartGameEvent.Subscribe([&started](Component*, const EventArgs&) { started = true; });
  const int endToken = fm->OnEndGameEvent.Subscribe([&ended](Component*, const EventArgs&) { ended = true; });
  const size_t waves = fm->message.size();
  if (waveCount) *waveCount = int(waves);
  const long maxFrames = std::lround(def.maxPlaySeconds / PlaySession::kFrame);

  for (size_t w = 0; w < waves; ++w) {
    // The loading cover or the last wave's panel and fade, then the objective is typed.
    started = ended = false;
    bot.BeginRound();
    for (int i = 0; i < 60 * 60 && !started; ++i) {
      bot.StartPlay();
      s.Frame();
    }
    FreeModeEnemyManager* wm = FreeModeEnemyManager::Intance(s.rt());
    if (!started || !wm || wm->CurLevel != int(w)) {
      failed("stuck");
      break;
    }
    bot.PlayStarted();

    LevelResult r;
    r.mode = kFreeMode, r.map = def.level, r.level = int(w);
    if (const EnemyWave* wave = wm->CurrentWave()) r.killTarget = wave->EnemyCount;
    const int coinsBefore = s.rt().prefs().GetInt(prefs::kCoinSave, 0);
    const int ammoBefore = bot.ammoRefills, healthBefore = bot.healthRefills, adsBefore = bot.forcedAds;
    Tally tally(s);
    tally.Frame(r);
    r.damageTaken = 0;
    const double start = s.rt().time().time;
    for (long i = 0; i < maxFrames && !ended; ++i) {
      bot.Act();
      s.Frame();
      tally.Frame(r);
    }
    r.timeToEnd = s.rt().time().time - start;
    bot.Release();
    r.kills = wm->EnemyCount;
    r.ammoRefills = bot.ammoRefills - ammoBefore, r.healthRefills = bot.healthRefills - healthBefore;
    r.forcedAds = bot.forcedAds - adsBefore;
    r.won = ended && !fm->IsLevelFailed;
    r.outcome = !ended ? "unfinished" : r.won ? "won" : "health";
    r.coinsEarned = s.rt().prefs().GetInt(prefs::kCoinSave, 0) - coinsBefore;
    r.simulatedSeconds = simulated();
    out.push_back(r);
    if (!r.won) break;
  }
  // The last wave's panel (after the last wave the other map would load).
  for (int i = 0; i < 60 * 2; ++i) s.Frame();
  if (!out.empty()) out.back().simulatedSeconds += simulated();
  if (FreeModeManager* still = FreeModeManager::Instance(s.rt()); still == fm) {
    fm->OnStartGameEvent.Unsubscribe(startToken);
    fm->OnEndGameEvent.Unsubscribe(endToken);
  }
  return out;
}

}  // namespace dovra::bot
