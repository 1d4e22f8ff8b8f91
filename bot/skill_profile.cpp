/*
 * Holds a fixed table of bot skill settings, finds a row by its exact name and turns a row into
 * JSON. The table is built on the first call and lives until the program ends, so the pointers
 * handed out by the lookup stay valid and are not owned by the caller.
 */
#include "bot/skill_profile.h"

namespace dovra::bot {

const std::vector<SkillProfile>& SkillProfiles() {
  // Values are positional and follow the field order of SkillProfile, so a field inserted or moved
  // there has to be matched in each row.
  static const std::vector<SkillProfile> profiles = {
      {"new", 0.9, 2.5f, 25.0f, 0.9f, false, WeaponChoice::GunOnly, false, 0.0f},
      {"casual", 0.6, 1.8f, 40.0f, 0.7f, false, WeaponChoice::GunOnly, true, 0.3f},
      {"average", 0.4, 1.2f, 60.0f, 0.5f, true, WeaponChoice::Mixed, true, 0.25f},
      {"skilled", 0.25, 0.7f, 90.0f, 0.4f, true, WeaponChoice::Mixed, true, 0.2f},
      {"expert", 0.15, 0.3f, 120.0f, 0.3f, true, WeaponChoice::Mixed, true, 0.15f},
  };
  return profiles;
}

const SkillProfile* FindProfile(const std::string& name) {
  for (const SkillProfile& p : SkillProfiles())
    if (p.name == name) return &p;
  return nullptr;
}

Json ProfileJson(const SkillProfile& p) {
  return {{"name", p.name},
          {"reaction_s", p.reaction},
          {"aim_error_deg", p.aimError},
          {"max_swipe_px", p.maxSwipe},
          {"fire_tolerance_m", p.fireTolerance},
          {"leads_targets", p.leadsTargets},
          {"weapons", p.weapons == WeaponChoice::GunOnly ? "gun" : "mixed"},
          {"takes_refills", p.takesRefills},
          {"refill_below", p.refillBelow}};
}

}  // namespace dovra::bot
