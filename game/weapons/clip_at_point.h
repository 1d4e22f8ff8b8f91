#pragma once
// Plays a clip once at a world position (explosion and debris sounds): a voice object with its
// own audio source, placed in 3D. Voices are kept and reused once their clip has played, so a
// battle's blasts do not create and destroy an object each; at most kMaxVoices play at once
// (beyond that the voice that started first is cut).
#include <cstddef>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"

namespace dovra {

class GameObject;
class Runtime;

inline constexpr size_t kMaxClipVoices = 16;

// Returns the sounding object, or null when `clip` is empty.
GameObject* PlayClipAtPoint(Runtime& rt, const AudioClipRef& clip, const Vec3& position);

// One of `clips` at random (empty when there are none). A list of one takes no random draw, so
// giving an object a single sound leaves the rest of the game's random sequence as it was.
AudioClipRef PickClip(Runtime& rt, const std::vector<AudioClipRef>& clips);

}  // namespace dovra
