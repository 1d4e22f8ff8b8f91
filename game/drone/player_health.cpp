/*
 * Runs a drone's health from set-up to death. Start schedules SetUp, which takes the display
 * references from the level controller, or else from the free-mode one, subscribes to its refill
 * event and fills health. DamageApply then lowers health and animates the display through
 * SmoothDisplayUpdate, while UpdateHealthUI stops the bar and number animations and writes the
 * value at once. In a shared-health level DamageApply leaves the combined figure to the controller
 * and returns before the single-drone steps.
 */
#include "game/drone/player_health.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/text/format.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/freemode/free_mode_enemy_manager.h"
#include "game/freemode/free_mode_manager.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"

namespace dovra {

namespace {

// Halves go to the even neighbour: 62.5 shows as "62%" and 63.5 as "64%".
std::string PercentText(double percent) { return std::to_string(RoundToIntHalfEven(percent)) + "%"; }

}  // namespace

PlayerHealth::Statics& PlayerHealth::statics(Runtime& rt) { return rt.GetStatics<Statics>(); }

void PlayerHealth::Start() {
  if (!GM) GM = GameManager::Instance(rt());
  if (!FGM) FGM = FreeModeManager::Instance(rt());
  Schedule(&PlayerHealth::SetUp, kSetUpDelay);
}

void PlayerHealth::SetUp() {
  if (GameManager* gm = GM.get()) {
    healthText = gm->HealthText;
    MainCamera = gm->UICamera;
    HealthImage = gm->HealthImage;
    // Remembering the controller keeps a repeated set-up from subscribing twice, and tells
    // OnDestroy where to unsubscribe.
    if (subscribedTo_.get() != gm) {
      gm->OnRefillHealthEvent.Subscribe(this, &PlayerHealth::RefillHealth);
      subscribedTo_ = gm;
    }
    if (gm->UseSharedHealth) {
      Statics& s = statics(rt());
      // The first drone to get here takes Player1 and the next Player2; the comparison stops one
      // drone from filling both slots. The slots are filled before the controller initializes the
      // shared health.
      if (!s.Player1)
        s.Player1 = this;
      else if (!s.Player2 && s.Player1.get() != this)
        s.Player2 = this;
      gm->InitializeSharedHealth();
    } else {
      maxHealth = gm->PlayerHealthValue;
    }
  } else if (FreeModeManager* fm = FGM.get()) {
    // Free mode keeps the drone's own maximum.
    healthText = fm->HealthText;
    MainCamera = fm->UICamera;
    HealthImage = fm->HealthImage;
    if (subscribedToFree_.get() != fm) {
      fm->OnRefillHealthEvent.Subscribe(this, &PlayerHealth::RefillHealth);
      subscribedToFree_ = fm;
    }
  }
  // This must follow the choice of maxHealth above. The threshold drops the fraction: a maximum of
  // 75 gives 37, so 37 is not yet low but 36 is.
  health = maxHealth;
  LowHealthThreshold = maxHealth / 2;
  UpdateHealthUI();
  if (RectTransform* icon = HealthImage.get()) {
    scaleTween.Kill();
    // Without SetAutoKill(false) the finished pulse would be discarded, and SmoothDisplayUpdate
    // could not restart it on the next hit.
    scaleTween = TweenScale(icon->transform(), Vec3(kPulseScale), kPulseSeconds)
                     .SetEase(Ease::Linear)
                     .SetAutoKill(false);
  }
}

float PlayerHealth::Ratio() const {
  // The casts come before the division, since 30 / 40 in integers would be 0 instead of 0.75. A
  // maximum of 0 gives an empty bar rather than a division by zero.
  return maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
}

float PlayerHealth::ShownPercent() const {
  const Text* t = healthText.get();
  if (!t) return shownNumber_;
  std::string s = t->text;
  std::erase(s, '%');
  float v = 0.0f;
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  while (begin < end && *begin == ' ') ++begin;
  // from_chars does not skip leading blanks, hence the loop above. "62%" yields 62; text with no
  // leading number falls back to the last animated value.
  if (begin == end || std::from_chars(begin, end, v).ec != std::errc()) return shownNumber_;
  return v;
}

void PlayerHealth::UpdateHealthUI() {
  // A running animation would carry the display back to an older value.
  barTween_.Kill();
  numberTween_.Kill();
  hudBarTween_.Kill();
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  health = std::clamp(health, 0, std::max(maxHealth, 0));
  const float ratio = Ratio();
  shownNumber_ = ratio * 100.0f;
  if (Image* bar = healthBar.get()) bar->fillAmount = ratio;
  if (Text* t = healthText.get()) t->text = PercentText(static_cast<double>(ratio) * 100.0);
  if (GameManager* gm = GM.get()) {
    if (Image* hud = gm->HealthBar.get()) hud->fillAmount = ratio;
  } else if (FreeModeManager* fm = FGM.get()) {
    if (Image* hud = fm->HealthBar.get()) hud->fillAmount = ratio;
  }
}

void PlayerHealth::DamageApply(float damage) {
  const int32_t before = health;
  // In 64 bits: a damage of -1e308 (a heal beyond any int) must not overflow the subtraction.
  const int64_t after = static_cast<int64_t>(health) - RoundToIntHalfEven(damage);
  // With health 30, a damage of 45.5 rounds to 46 and the result, -16, is stored as 0. A negative
  // damage heals, up to maxHealth.
  health = static_cast<int32_t>(std::clamp<int64_t>(after, 0, std::max(maxHealth, 0)));
  const bool died = before > 0 && health == 0;
  if (Image* bar = healthBar.get()) {
    barTween_.Kill();
    barTween_ = TweenFill(*bar, Ratio(), tweenDuration);
  }

  GameManager* gm = GM.get();
  if (gm && gm->UseSharedHealth) {
    gm->UpdateCombinedHealth();
    if (health > 0) return;
    const Vec3 where = transform().position();
    gameObject().SetActive(false);
    if (BlastEfect) rt().Instantiate(BlastEfect, where, Quat(1, 0, 0, 0));
    gm->CheckPlayersDead();
    PlayAnything.Invoke();
    if (died) statics(rt()).PlayerDieEvent.Raise(this);
    return;
  }

  SmoothDisplayUpdate();
  // With a threshold of 50, a hit that leaves 50 ends here and one that leaves 49 goes on to the
  // low-health call. A killing hit makes that call too, before the level ends.
  if (health >= LowHealthThreshold) return;
  FreeModeManager* fm = gm ? nullptr : FGM.get();
  if (gm)
    gm->PlayerHealthLow();
  else if (fm)
    fm->PlayerHealthLow();
  if (health > 0) return;
  if (gm) {
    if (Levels_Manager* lm = Levels_Manager::Instance(rt())) lm->LevelEnd();
  } else if (fm) {
    if (FreeModeEnemyManager* waves = FreeModeEnemyManager::Intance(rt())) waves->LevelEnd();
  }
  if (BlastEfect) {
    rt().Instantiate(BlastEfect, transform().position(), Quat(1, 0, 0, 0));
    rt().Destroy(&gameObject(), DestoryTime);
  }
  PlayAnything.Invoke();
  if (died) statics(rt()).PlayerDieEvent.Raise(this);
}

void PlayerHealth::SmoothDisplayUpdate() {
  const float ratio = Ratio();
  const float target = ratio * 100.0f;
  if (Text* t = healthText.get()) {
    numberTween_.Kill();
    // Starting from the text on screen lets a hit during an animation continue from the number
    // showing, without a jump.
    shownNumber_ = ShownPercent();
    // The setter runs on later frames, so it holds a Ref and tests it at each step instead of
    // keeping the raw pointer.
    Ref<Text> text = t;
    numberTween_ = TweenFloat(
        *this, [this] { return shownNumber_; },
        [this, text](const float& v) {
          shownNumber_ = v;
          if (Text* shown = text.get()) shown->text = PercentText(static_cast<double>(v));
        },
        target, tweenDuration);
  }
  scaleTween.Restart();
  Image* hud = nullptr;
  Text* countDown = nullptr;
  if (GameManager* gm = GM.get()) {
    hud = gm->HealthBar.get();
    countDown = gm->WatchAdTextCountDown.get();
  } else if (FreeModeManager* fm = FGM.get()) {
    hud = fm->HealthBar.get();
    countDown = fm->WatchAdTextCountDown.get();
  }
  if (hud) {
    hudBarTween_.Kill();
    hudBarTween_ = TweenFill(*hud, ratio, tweenDuration);
  }
  // The countdown text gets the final value at once: 45 of 60 writes "75%" while the main number
  // is still moving.
  if (countDown) countDown->text = PercentText(static_cast<double>(target));
}

void PlayerHealth::RefillHealth(Component*, const EventArgs&) {
  if (health <= 0) return;  // a refill heals a drone still flying; a dead one is not brought back
  health = maxHealth;
  UpdateHealthUI();
}

void PlayerHealth::LateUpdate() {
  GameObject* canvas = Canvas.get();
  const Camera* cam = MainCamera.get();
  if (!canvas || !cam) return;
  // Using the camera's forward direction, not the line to the camera, keeps the canvas parallel to
  // the view wherever the drone is.
  canvas->transform().SetRotation(LookRotation(cam->transform().forward(), kUp));
}

void PlayerHealth::OnDestroy() {
  // The recorded references are used because GM and FGM are public and may have changed since
  // set-up.
  if (GameManager* gm = subscribedTo_.get()) gm->OnRefillHealthEvent.Unsubscribe(this, &PlayerHealth::RefillHealth);
  if (FreeModeManager* fm = subscribedToFree_.get())
    fm->OnRefillHealthEvent.Unsubscribe(this, &PlayerHealth::RefillHealth);
}

}  // namespace dovra
