/*
 * Plays one level from session start to end panel and turns a result into report figures.
 * PlayLevel builds a session, lets the bot act before each frame of play while a tally updates the
 * result after it, then waits for the end panel to settle the outcome. The coin balance and the
 * timer's length are read before play, because both can change during it. Difficulty and ToJson
 * need only the finished result, not a session.
 */
#include "bot/level_run.h"

#include <cmath>

#include "bot/bot_player.h"
#include "bot/play_session.h"
#include "bot/tally.h"
#include "game/level/game_manager.h"
#include "game/level/game_timer.h"
#include "game/level/levels_manager.h"

namespace dovra::bot {

namespace {

// Halves round away from zero, so 0.0625 becomes 0.063.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// A negative index has to be refused before the cast to size_t, which would turn it into a huge
// one. A missing manager, level object or timer component gives null.
GameTimer* TimerOf(Levels_Manager* lm) {
  if (!lm || lm->curLevel < 0 || size_t(lm->curLevel) >= lm->Levels.size()) return nullptr;
  GameObject* root = lm->Levels[size_t(lm->curLevel)].get();
  return root ? root->GetComponent<GameTimer>() : nullptr;
}

}  // namespace

// Losing 30 of 100 health in 90 s gives 30 / 1.5 = 20. Without a maximum or any play time the
// result is 0, which also avoids a division by zero.
double LevelResult::Difficulty() const {
  if (maxHealth <= 0 || timeToEnd <= 0.0) return 0.0;
  return 100.0 * double(damageTaken) / double(maxHealth) / (timeToEnd / 60.0);
}

Json LevelResult::ToJson() const {
  Json weapons = Json::object();
  for (size_t i = 0; i < kWeaponNames.size(); ++i) {
    Json w = {{"rounds", rounds[i]}, {"hits", hits[i]}};
    // Null rather than 0 when nothing was fired, so that an unused weapon does not read as one
    // that missed.
    w["accuracy"] = rounds[i] > 0 ? Json(Round3(double(hits[i]) / double(rounds[i]))) : Json();
    weapons[kWeaponNames[i]] = w;
  }
  Json kinds = Json::object();
  for (size_t i = 0; i < kEnemyKinds.size(); ++i) kinds[kEnemyKinds[i]] = killsByKind[i];
  Json j = mode == kFreeMode ? Json{{"map", map}, {"wave", level}} : Json{{"mode", mode}, {"level", level}};
  j.update(Json{{"won", won},
          {"outcome", outcome},
          {"time_to_end_s", Round3(timeToEnd)},
          {"time_limit_s", Round3(timeLimit)},
          {"kill_target", killTarget},
          {"kills", kills},
          {"enemies", enemies},
          {"kills_by_kind", kinds},
          {"health_left", healthLeft},
          {"max_health", maxHealth},
          {"health_left_pct", maxHealth > 0 ? Round3(100.0 * healthLeft / maxHealth) : 0.0},
          {"damage_taken", damageTaken},
          {"difficulty", Round3(Difficulty())},
          {"weapons", weapons},
          {"ammo_refills", ammoRefills},
          {"health_refills", healthRefills},
          {"forced_ads", forcedAds},
          {"coins_earned", coinsEarned}});
  if (mode == kFreeMode) j.erase("time_limit_s");  // a wave has no timer
  return j;
}

LevelResult PlayLevel(const RunDef& def) {
  LevelResult r;
  r.mode = def.mode, r.level = def.level;
  SessionDef sd;
  sd.mode = def.mode, sd.level = def.level, sd.seed = def.seed, sd.services = def.services;
  // The tutorial and the drone showcase have been seen: the bot plays the level itself.
  sd.prefs = {{"CompletedTutorial", 1}, {"DroneShow", 1}};
  PlaySession s(sd);
  if (!s.loaded()) {
    r.outcome = "unfinished";
    return r;
  }
  // Unsigned arithmetic wraps for large seeds, so each seed gives a repeatable bot seed: 1 gives
  // 7936.
  BotPlayer bot(s, *def.profile, def.seed * 7919u + 17u);
  const int coinsBefore = s.rt().prefs().GetInt("CoinSave", 0);

  // Up to the tap-to-continue (the loading cover and the objective).
  for (int i = 0; i < 60 * 30 && !bot.StartPlay(); ++i) s.Frame();
  Levels_Manager* lm = Levels_Manager::Instance(s.rt());
  if (!lm) {
    r.outcome = "unfinished";
    return r;
  }
  if (const LevelObject* lo = lm->CurrentLevelObject()) r.killTarget = lo->EnemyCounter;
  GameTimer* timer = TimerOf(lm);
  r.timeLimit = timer ? timer->seconds : 0.0;

  // The level ends with the controller's end notification (a win, a death or the timer).
  GameManager* gm = GameManager::Instance(s.rt());
  bool ended = false;
  // The handler refers to the local flag, so it must be unsubscribed before the function returns.
  // The -1 is never passed on, since without a manager nothing is unsubscribed.
  const int token = gm ? gm->OnEndGameEvent.Subscribe([&ended](Component*, const EventArgs&) { ended = true; }) : -1;
  Tally tally(s);
  const double start = s.rt().time().time;
  // A limit of 300 s at 60 frames a second is 18000 frames.
  const long maxFrames = std::lround(def.maxPlaySeconds / PlaySession::kFrame);
  for (long i = 0; i < maxFrames && !ended && !lm->IsCompleted; ++i) {
    bot.Act();
    s.Frame();
    tally.Frame(r);
  }
  // Taken before the wait for the panel, so that wait does not lower the difficulty.
  r.timeToEnd = s.rt().time().time - start;
  bot.Release();
  r.ammoRefills = bot.ammoRefills, r.healthRefills = bot.healthRefills;
  r.forcedAds = bot.forcedAds;
  r.kills = lm->EnemyCount;
  if (gm) gm->OnEndGameEvent.Unsubscribe(token);
  if (!ended && !lm->IsCompleted) {
    r.outcome = "unfinished";
    r.simulatedSeconds = s.rt().time().realtimeSinceStartup;
    return r;
  }

  // The end panel, and the reward paid with it.
  auto showing = [](const Ref<GameObject>& o) { return o && o->activeInHierarchy(); };
  bool panel = false;
  for (int i = 0; i < 60 * 15 && !panel; ++i) {
    s.Frame();
    tally.Frame(r);
    panel = gm && (showing(gm->CompletedPanel) || showing(gm->FailedPanel));
  }
  // One more second passes before the winning panel and the coin balance are read.
  for (int i = 0; i < 60; ++i) s.Frame();
  r.won = gm && showing(gm->CompletedPanel);
  if (!panel) r.outcome = "stuck";
  else if (r.won) r.outcome = "won";
  // A player's drone that is down has lost the level on health, even where a wingman holds on
  // until the timer ends it.
  else r.outcome = (r.healthLeft > 0 && timer && timer->seconds <= 0.0f) ? "timer" : "health";
  r.coinsEarned = s.rt().prefs().GetInt("CoinSave", 0) - coinsBefore;
  r.simulatedSeconds = s.rt().time().realtimeSinceStartup;
  return r;
}

}  // namespace dovra::bot
