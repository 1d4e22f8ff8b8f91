/*
 * Links the weapon panel's buttons to the weapon controller. Button handlers only change the
 * selection and the firing flag, or launch once; Update turns the flag into a launch attempt every
 * frame. Start gathers the optional partners (ad manager, weapon, level controller), and most
 * calls check for them again, so the panel also works in scenes that lack some of them.
 */
#include "game/drone/controller_ui_handler.h"

#include <algorithm>
#include <optional>

#include "engine/runtime/runtime.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/level/game_manager.h"
#include "game/level/pref_keys.h"
#include "game/menu/main_menu_handler.h"
#include "game/menu/sound_manager.h"
#include "game/services/cloud_initializer.h"
#include "game/weapons/weapon_controller.h"
#include "sdk/service_hub.h"

namespace dovra {

namespace {
// The ad manager's low-memory flag, read by name: the ad manager is optional in every scene.
// Empty when there is no ad manager (the panel then keeps the scene's value).
std::optional<bool> AdManagerLowRam(Runtime& rt) {
  const TypeInfo* t = rt.registry().Find("AdManagerMediation");
  // The type may be unregistered, have no instance function, or have no live component; all three
  // count as no ad manager.
  Component* ads = t && t->instance ? t->instance(rt) : nullptr;
  if (!ads) return std::nullopt;
  const FieldInfo* f = t->FindField("isLowRamDevice");
  if (!f) return std::nullopt;
  const Json v = f->write(*ads);
  return v.is_boolean() && v.get<bool>();
}
}  // namespace

Controller_UI_Handler* Controller_UI_Handler::Instance(Runtime& rt) {
  return rt.GetStatics<Statics>().Instance.get();
}

void Controller_UI_Handler::Awake() {
  auto& s = rt().GetStatics<Statics>();
  if (!s.Instance) s.Instance = this;
}

void Controller_UI_Handler::Start() {
  Runtime& r = rt();
  if (const std::optional<bool> lowRam = AdManagerLowRam(r)) IsLowEndDevice = *lowRam;
  if (!weapon) weapon = r.FindObjectOfType<WeaponController>();
  if (RectTransform* aim = AimImage.get()) {
    // With auto-kill off the finished tween stays alive, so ShootEvent can replay it for each shot
    // without building a new one.
    scaleTween = TweenScale(aim->transform(), Vec3(1.2f), 0.1f).SetEase(Ease::Linear).SetAutoKill(false);
    scaleTween.Restart();
  }
  UnlockedWeapon();
  // IsOffGrayScreen starts false, so this first toggle runs DeActive and leaves the filter off,
  // unless the scene set the flag otherwise.
  if (MainMenuHandler::statics(r).SelectMode > 0 || IsLowEndDevice) ToggleFilter();
  if (GameManager* gm = GameManager::Instance(r)) {
    // Remembered so that OnDestroy unsubscribes from the same controller it subscribed to.
    GM = gm;
    gm->OnEndGameEvent.Subscribe(this, &Controller_UI_Handler::OnEndGame);
  }
}

void Controller_UI_Handler::OnDestroy() {
  if (GameManager* gm = GM.get()) gm->OnEndGameEvent.Unsubscribe(this, &Controller_UI_Handler::OnEndGame);
}

void Controller_UI_Handler::Update() {
  if (IsGunFire)
    if (WeaponController* w = weapon.get()) w->LaunchWeapon();
}

void Controller_UI_Handler::UnlockedWeapon() {
  const size_t n = WeaponButton.size();
  size_t k = n;
  if (rt().prefs().GetInt(prefs::kCompletedTutorial, 0) != 1) {
    // SelectLevel 2 gives 3, which opens buttons 0 to 2. The sum is done in 64 bits so it cannot
    // overflow, and the clamp keeps it within the button list.
    const int64_t reached = static_cast<int64_t>(MainMenuHandler::statics(rt()).SelectLevel) + 1;
    k = static_cast<size_t>(std::clamp<int64_t>(reached, 0, static_cast<int64_t>(n)));
  }
  // This only unlocks: buttons from k onward keep the state the scene gave them.
  for (size_t i = 0; i < k; ++i) {
    if (Button* b = WeaponButton[i].get()) b->interactable = true;
    if (i < WeaponLock.size())
      if (GameObject* lock = WeaponLock[i].get()) lock->SetActive(false);
  }
}

void Controller_UI_Handler::SelectWeaponButton(int index) {
  if (WeaponController* w = weapon.get()) w->SelectWeaponIndex(index);
  // Update launches whatever weapon is selected, so a flag left set would fire the new weapon
  // every frame.
  IsGunFire = false;
  // The old highlight goes off before the new one comes on, so choosing the same weapon again
  // leaves it lit. The range checks allow fewer highlights than buttons.
  if (WeaponIndex >= 0 && static_cast<size_t>(WeaponIndex) < GlowImage.size())
    if (GameObject* g = GlowImage[WeaponIndex].get()) g->SetActive(false);
  WeaponIndex = index;
  if (WeaponIndex >= 0 && static_cast<size_t>(WeaponIndex) < GlowImage.size())
    if (GameObject* g = GlowImage[WeaponIndex].get()) g->SetActive(true);
  PlayCue("Free");
}

void Controller_UI_Handler::FireGunButton(bool IsFire) {
  // A release that comes after switching away from the gun is ignored, which is harmless because
  // the switch already cleared the flag.
  if (WeaponIndex == 0) IsGunFire = IsFire;
}

void Controller_UI_Handler::LaunchBombButton() {
  if (IsGunFire) return;
  if (WeaponController* w = weapon.get()) w->LaunchWeapon();
}

void Controller_UI_Handler::ShootEvent() { scaleTween.Restart(); }

void Controller_UI_Handler::ToggleFilter() {
  if (IsOffGrayScreen) {
    Active.Invoke();
    IsOffGrayScreen = false;
  } else {
    DeActive.Invoke();
    IsOffGrayScreen = true;
  }
}

void Controller_UI_Handler::GrayScreenOnOff() {
  ToggleFilter();
  PlayCue("Free");
  if (CloudInitializer* cloud = CloudInitializer::instance(rt())) cloud->FireEvent("Game_View_Filter_Button");
}

void Controller_UI_Handler::CloudEvent(const std::string& eventName) {
  if (CloudInitializer::instance(rt())) rt().Get<ServiceHub>().cloud().LogEvent(eventName);
}

void Controller_UI_Handler::PlayCue(const char* cue) {
  if (SoundManager* s = SoundManager::instance(rt())) s->ButtonSound(cue);
}

void Controller_UI_Handler::OnEndGame(Component*, const EventArgs&) {
  // Goes through the normal selection path, so the highlight, the weapon controller and the button
  // sound follow as for a press.
  SelectWeaponButton(0);
  IsGunFire = false;
}

}  // namespace dovra
