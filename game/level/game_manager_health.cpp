// Shared health of the level controller: a level flown with two drones shows one combined bar
// and ends only when both drones are down. The drones register themselves as Player1 and
// Player2 at their set-up (PlayerHealth) and run InitializeSharedHealth; their hits run
// UpdateCombinedHealth and, at 0, CheckPlayersDead.
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/drone/player_health.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"

namespace dovra {

namespace {
constexpr float kCombinedBarSeconds = 0.5f;
}  // namespace

void GameManager::InitializeSharedHealth() {
  const PlayerHealth::Statics& s = PlayerHealth::statics(rt());
  players = {s.Player1, s.Player2};
  SharedCurrentHealth = SharedMaxHealth;
}

void GameManager::UpdateCombinedHealth() {
  int64_t sum = 0;
  int64_t max = 0;
  for (const Ref<PlayerHealth>& p : players)
    if (const PlayerHealth* h = p.get()) {
      sum += h->health;
      max += h->maxHealth;
    }
  if (max <= 0) {
    rt().log().Warning("Dovra GameManager: no drone registered for the shared health");
    return;
  }
  const float ratio = static_cast<float>(static_cast<double>(sum) / static_cast<double>(max));
  if (Image* bar = HealthBar.get()) {
    healthTween.Kill();
    healthTween = TweenFill(*bar, ratio, kCombinedBarSeconds);
  }
  const std::string shown = std::to_string(RoundToIntHalfEven(static_cast<double>(ratio) * 100.0)) + "%";
  if (Text* t = HealthText.get()) t->text = shown;
  if (Text* t = WatchAdTextCountDown.get()) t->text = shown;
  if (ratio <= 0.5f) PlayerHealthLow();
}

void GameManager::CheckPlayersDead() {
  for (const Ref<PlayerHealth>& p : players)
    if (const PlayerHealth* h = p.get(); h && h->health > 0) return;
  if (Levels_Manager* lm = Levels_Manager::Instance(rt())) lm->LevelEnd();
}

}  // namespace dovra
