/*
 * Builds combat statistics by comparing the game's state with what was remembered from the
 * previous frame, then adding the differences to the caller's LevelResult. Ammunition is compared
 * first, because a shot seen there sets the weapon kind and time to which the hits found later in
 * the same frame are put down. Enemies are entered in a book when first seen, and kills are then
 * counted from that book.
 */
#include "bot/tally.h"

#include <algorithm>

#include "bot/arena.h"
#include "game/drone/controller_ui_handler.h"
#include "game/drone/player_health.h"
#include "game/enemies/ai_enemy_handler.h"
#include "game/weapons/damage_manager.h"
#include "game/weapons/weapon_controller.h"
#include "game/weapons/weapon_launcher.h"

namespace dovra::bot {

namespace {
// 0 is anything but a vehicle, 1 a vehicle, 2 a vehicle whose object name starts with "Tank";
// Frame adds 3 for receivers without a handler.
int KindOf(const AI_EnemyHandler& h) {
  if (h.IsVehicle) return h.gameObject().name.rfind("Tank", 0) == 0 ? 2 : 1;
  return 0;
}
}  // namespace

int Tally::Selected() const {
  Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt());
  const WeaponLauncher* l = ui && ui->weapon ? ui->weapon->GetCurrentWeapon() : nullptr;
  return l ? int(l->Weapontype) : 0;
}

void Tally::Frame(LevelResult& r) {
  const Arena a = ArenaOf(s_.rt());
  const double now = s_.rt().time().time;
  if (Controller_UI_Handler* ui = Controller_UI_Handler::Instance(s_.rt()); ui && ui->weapon) {
    const auto& list = ui->weapon->WeaponLists;
    // New slots start at -1, meaning not read yet, so the first reading only sets a baseline.
    ammo_.resize(list.size(), -1);
    for (size_t i = 0; i < list.size(); ++i) {
      const WeaponLauncher* l = list[i].get();
      if (!l) continue;
      const int kind = int(l->Weapontype);
      // Only a fall counts: 30 to 27 adds 3 rounds, while a refill from 5 to 30 just moves the
      // baseline.
      if (ammo_[i] >= 0 && l->Ammo < ammo_[i]) {
        r.rounds[size_t(kind)] += ammo_[i] - l->Ammo;
        lastKind_ = kind, lastFired_ = now;
      }
      ammo_[i] = l->Ammo;
    }
  }
  if (a.root) {
    std::vector<DamageManager*> all;
    a.root->GetComponentsInChildren(all, true);
    for (DamageManager* d : all) {
      auto it = std::find_if(book_.begin(), book_.end(), [d](const Entry& e) { return e.receiver.get() == d; });
      if (it == book_.end()) {
        AI_EnemyHandler* h = d->GetComponent<AI_EnemyHandler>();
        book_.push_back(Entry{d, h, h ? KindOf(*h) : 3, d->HP, false});
        continue;
      }
      // A drop is one hit whatever its size. With the last shot at 10.0 s, a drop at 13.5 s goes
      // to that weapon's kind, one at 14.0 s to the weapon now selected.
      if (d->HP < it->hp) r.hits[size_t(now - lastFired_ < 4.0 ? lastKind_ : Selected())] += 1;
      it->hp = d->HP;
    }
  }
  for (Entry& e : book_) {
    const bool dead = e.handler ? e.handler->IsKilled : (e.receiver && e.receiver->HP <= 0) || !e.receiver;
    if (dead && !e.dead) {
      // Marks the entry so that its kill is counted once, though the test above stays true in
      // later frames.
      e.dead = true;
      r.killsByKind[size_t(e.kind)] += 1;
    }
  }
  // Entries are never removed, so this is the number of enemies seen so far, not of those alive.
  r.enemies = int(book_.size());
  if (a.drone)
    if (PlayerHealth* h = a.drone->GetComponent<PlayerHealth>()) {
      if (health_ >= 0 && h->health < health_) r.damageTaken += health_ - h->health;
      health_ = h->health;
      r.healthLeft = std::max(0, h->health);
      r.maxHealth = h->maxHealth;
    }
}

}  // namespace dovra::bot
