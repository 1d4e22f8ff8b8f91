#pragma once
// Plays a clip once at a world position: a short-lived object with its own audio source,
// placed in 3D, removed when the clip has played (explosion and debris sounds).
#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace dovra {

class GameObject;
class Runtime;

// Returns the sounding object, or null when `clip` is empty.
GameObject* PlayClipAtPoint(Runtime& rt, const AudioClipRef& clip, const Vec3& position);

}  // namespace dovra
