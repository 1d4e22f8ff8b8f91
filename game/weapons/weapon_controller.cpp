/*
 * Collects a vehicle's launchers, passes them shared settings and keeps track of the selected one.
 * Awake fills the list and Start configures whatever it holds. Firing and refilling go through
 * GetCurrentWeapon, which absorbs a bad index, while selection goes through ApplySelection.
 */
#include "game/weapons/weapon_controller.h"

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra {

namespace {
// Launchers of `obj` and of its descendants that are switched on (activeSelf), in hierarchy
// order. Used at creation, when the children are not yet marked active in the hierarchy.
void GatherLaunchers(GameObject& obj, std::vector<WeaponLauncher*>& out) {
  // A switched-off object cuts off its whole branch, so launchers below it are not found even if
  // they are switched on themselves.
  if (!obj.activeSelf()) return;
  for (WeaponLauncher* l : obj.GetComponents<WeaponLauncher>()) out.push_back(l);
  for (Transform* c : obj.transform().children()) GatherLaunchers(c->gameObject(), out);
}
}  // namespace

void WeaponController::Awake() {
  std::vector<WeaponLauncher*> found;
  GatherLaunchers(gameObject(), found);
  // Finding nothing keeps the list as it was configured. Start then still hands out the tags and
  // activates those launchers.
  if (found.empty()) return;
  WeaponLists.assign(found.begin(), found.end());
  for (WeaponLauncher* l : found) {
    l->TargetTag = TargetTag;
    l->gameObject().SetActive(true);
  }
}

void WeaponController::Start() {
  for (const Ref<WeaponLauncher>& ref : WeaponLists) {
    WeaponLauncher* l = ref.get();
    if (!l) continue;
    l->TargetTag = TargetTag;
    l->ShowCrosshair = ShowCrosshair;
    l->gameObject().SetActive(true);
  }
}

WeaponLauncher* WeaponController::GetCurrentWeapon() const {
  if (CurrentWeapon < 0 || static_cast<size_t>(CurrentWeapon) >= WeaponLists.size()) return nullptr;
  return WeaponLists[CurrentWeapon].get();
}

void WeaponController::LaunchWeapon() {
  if (WeaponLauncher* l = GetCurrentWeapon()) l->Shoot();
}

void WeaponController::LaunchWeapon(int index) {
  // The index is stored unchecked. One out of range fires nothing, since GetCurrentWeapon returns
  // null, but it stays current.
  CurrentWeapon = index;
  LaunchWeapon();
}

void WeaponController::SelectWeaponIndex(int index) {
  CurrentWeapon = index;
  ApplySelection(true);
}

void WeaponController::SwitchWeapon() {
  CurrentWeapon += 1;
  if (CurrentWeapon >= static_cast<int32_t>(WeaponLists.size())) CurrentWeapon = 0;
  ApplySelection(false);
}

void WeaponController::ApplySelection(bool activate) {
  for (size_t i = 0; i < WeaponLists.size(); ++i) {
    WeaponLauncher* l = WeaponLists[i].get();
    if (!l) continue;
    // An index outside the list matches no entry, so every launcher present loses OnActive.
    if (static_cast<int32_t>(i) == CurrentWeapon) {
      // Activation comes before HideWeapon, which reaches only active children and would otherwise
      // miss the renderers of an object just being switched on.
      if (activate) l->gameObject().SetActive(true);
      l->OnActive = true;
      if (HideNoUse) HideWeapon(l->gameObject(), true);
    } else {
      if (HideNoUse) HideWeapon(l->gameObject(), false);
      l->OnActive = false;
    }
  }
}

void WeaponController::HideWeapon(GameObject& obj, bool show) {
  std::vector<Renderer*> renderers;
  obj.GetComponentsInChildren<Renderer>(renderers);  // active children only
  for (Renderer* r : renderers) r->SetEnabled(show);
}

void WeaponController::RefillAmmo() {
  if (WeaponLauncher* l = GetCurrentWeapon()) l->ReloadAmmo();
}

}  // namespace dovra
