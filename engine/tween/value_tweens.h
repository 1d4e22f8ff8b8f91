#pragma once
// Tweens of values reached through a getter/setter pair, so any property can be animated:
// a transform's position or rotation, an image's fill, a colour's alpha, a camera's field of
// view. The start value is read by the getter when the tween starts (after its delay); the
// setter receives every new value. Give the tween the animated object's lifetime token
// (TweenHandle::SetLifetime) so it never calls a setter on a destroyed object.
//
// All durations are in seconds. The default ease is OutQuad (change with SetEase).
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/tween_handle.h"

namespace dovra {

class Random;
class TweenManager;

template <typename T>
using Getter = std::function<T()>;
template <typename T>
using Setter = std::function<void(const T&)>;

// From the current value to `end`.
TweenHandle ToFloat(TweenManager& tweens, Getter<float> get, Setter<float> set, float end, float duration);
TweenHandle ToVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end,
                   float duration);
TweenHandle ToVec4(TweenManager& tweens, Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end,
                   float duration);
// Rotation by spherical interpolation along the shorter way to `end`.
TweenHandle ToQuat(TweenManager& tweens, Getter<glm::quat> get, Setter<glm::quat> set, glm::quat end,
                   float duration);
// As above with the end rotation worked out when the tween starts, e.g. a look-at whose
// target direction is measured then: `endAtStart` runs once, right after the start value
// is read.
TweenHandle ToQuat(TweenManager& tweens, Getter<glm::quat> get, Setter<glm::quat> set,
                   std::function<glm::quat()> endAtStart, float duration);

// A punch: the value is pushed by `punch` and springs back, swinging `vibrato` times per
// second with decreasing reach, and ends exactly on the start value. `elasticity` (0..1) is
// how far past the start each swing back goes, relative to the push (0: it only returns to
// the start; 1: it swings as far the other way).
TweenHandle PunchVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch,
                      float duration, int vibrato = 10, float elasticity = 1.0f);

// A shake: random offsets from the start value that change `vibrato` times per second.
// Each offset is a unit direction scaled per axis by `strength` (so every axis stays within
// its strength); each new direction points back across the start, turned away from straight
// back by up to `randomness` degrees (0..180). With `fadeOut` the offsets shrink to 0 over
// the tween. It ends exactly on the start value. The offsets are drawn from `random` when the
// shake is created.
TweenHandle ShakeVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, float duration,
                      glm::vec3 strength, int vibrato, float randomness, bool fadeOut, Random& random);
TweenHandle ShakeVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, float duration,
                      float strength, int vibrato, float randomness, bool fadeOut, Random& random);

}  // namespace dovra
