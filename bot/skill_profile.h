#pragma once
// How well the bot plays: how fast it reacts, how far off its aim is, how fast its finger
// moves, how sure it waits to be before firing, and which weapons it reaches for.
#include <string>
#include <vector>

#include "engine/reflect/codec.h"

namespace dovra::bot {

enum class WeaponChoice { GunOnly, Mixed };

struct SkillProfile {
  std::string name;
  double reaction = 0.4;        // seconds from seeing a new target (or a pop-up) to acting on it
  float aimError = 1.0f;        // degrees: spread of the aim's offset from the target, redrawn each second
  float maxSwipe = 60.0f;       // pixels the aiming finger moves per frame at most
  float fireTolerance = 0.5f;   // metres: fires while the weapon's line passes this close to the aim point
  bool leadsTargets = true;     // aims ahead of walking units
  WeaponChoice weapons = WeaponChoice::Mixed;  // mixed: rockets against vehicles and groups, the gun otherwise
  bool takesRefills = true;     // buys or watches an ad for ammunition and health when offered
  float refillBelow = 0.25f;    // takes the health refill only once the health bar shows less than this
};

// "new", "casual", "average", "skilled", "expert", from the weakest to the best.
const std::vector<SkillProfile>& SkillProfiles();
// The profile of that name, or null.
const SkillProfile* FindProfile(const std::string& name);
Json ProfileJson(const SkillProfile& p);

}  // namespace dovra::bot
