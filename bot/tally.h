#pragma once
// What the report counts of a level or a wave, read from the game each frame for the report
// only (the bot never plays on it): rounds per weapon kind (the decrease of each launcher's
// ammunition), hits (drops of an enemy's hit points, put down to the weapon kind that fired
// last within 4 s), kills per enemy kind, the drone's health and the damage it took.
#include <vector>

#include "bot/level_run.h"
#include "bot/play_session.h"
#include "engine/scene/ref.h"

namespace dovra {
class AI_EnemyHandler;
class DamageManager;
}  // namespace dovra

namespace dovra::bot {

class Tally {
 public:
  explicit Tally(PlaySession& s) : s_(s) {}
  void Frame(LevelResult& r);

 private:
  struct Entry {
    Ref<DamageManager> receiver;
    Ref<AI_EnemyHandler> handler;
    int kind;
    int hp;
    bool dead;
  };
  int Selected() const;

  PlaySession& s_;
  std::vector<int> ammo_;
  std::vector<Entry> book_;
  int lastKind_ = 0;
  double lastFired_ = -1e9;
  int health_ = -1;
};

}  // namespace dovra::bot
