/*
 * Builds tweens from getter/setter pairs. A builder puts the pair and its working values in a
 * shared record, which both functions given to TweenManager::Create capture: startup stores the
 * start value, apply computes from it and calls the setter. Apply relies on startup having run
 * first, an order the tween's step, complete and restart code keeps. Plain values are interpolated
 * linearly and rotations by slerp, while punches and shakes follow a Path of offsets worked out
 * when the tween is created.
 */
#include "engine/tween/value_tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"
#include "engine/tween/tween_manager.h"

namespace dovra {

namespace {

template <typename T>
struct Lerped {
  Getter<T> get;
  Setter<T> set;
  T start{};
  T end{};
};

template <typename T>
TweenHandle ToValue(TweenManager& tweens, Getter<T> get, Setter<T> set, T end, float duration) {
  // Shared because startup writes `start` and apply reads it, and std::function may copy the
  // lambdas. `start` is only a placeholder until startup runs.
  auto v = std::make_shared<Lerped<T>>(Lerped<T>{std::move(get), std::move(set), T{}, end});
  return tweens.Create(
      duration, [v] { v->start = v->get(); },
      [v](float e) { v->set(v->start + (v->end - v->start) * e); });
}

// Offsets from the start value at equally spaced moments; the first and last are zero.
struct Path {
  Getter<glm::vec3> get;
  Setter<glm::vec3> set;
  glm::vec3 start{0.0f};
  std::vector<glm::vec3> keys;

  // Needs at least one key. With four keys, e = 0.5 gives x = 1.5, the midpoint between keys 1 and
  // 2. The clamp keeps overshooting eases inside the list.
  glm::vec3 OffsetAt(float e) const {
    const int last = static_cast<int>(keys.size()) - 1;
    const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(last);
    const int i = static_cast<int>(x);
    // At e = 1 there is no following key to mix with.
    if (i >= last) return keys.back();
    return glm::mix(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i) + 1], x - static_cast<float>(i));
  }
};

// Progress at or outside the ends sets the plain start value, so an overshooting ease rests there
// instead of going beyond the path.
TweenHandle PathTween(TweenManager& tweens, std::shared_ptr<Path> path, float duration) {
  return tweens
      .Create(
          duration, [path] { path->start = path->get(); },
          [path](float e) {
            // At the very end the offset is exactly zero, so the value is exactly the start.
            path->set(e >= 1.0f || e <= 0.0f ? path->start : path->start + path->OffsetAt(e));
          })
      .SetEase(Ease::OutQuad);
}

// `vibrato` acts as swings per second, rounded down: 10 over 0.55 s gives 5. The cap is applied
// while still a float, which keeps the conversion to int in range and bounds the key list. A zero
// duration gives `minimum`.
int SwingCount(float duration, int vibrato, int minimum) {
  const float n = std::floor(static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.0f));
  return std::max(minimum, static_cast<int>(std::min(n, 10000.0f)));
}

// A unit vector perpendicular to `v` (unit), in a random direction around it.
glm::vec3 RandomPerpendicular(const glm::vec3& v, Random& random) {
  for (;;) {
    const glm::vec3 c = glm::cross(v, random.OnUnitSphere());
    const float len = glm::length(c);
    // A draw nearly parallel to `v` gives a cross product close to zero, too short to normalise
    // reliably, so another is drawn.
    if (len > 1e-3f) return c / len;
  }
}

}  // namespace

TweenHandle ToFloat(TweenManager& tweens, Getter<float> get, Setter<float> set, float end, float duration) {
  return ToValue<float>(tweens, std::move(get), std::move(set), end, duration);
}

TweenHandle ToVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end,
                   float duration) {
  return ToValue<glm::vec3>(tweens, std::move(get), std::move(set), end, duration);
}

TweenHandle ToVec4(TweenManager& tweens, Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end,
                   float duration) {
  return ToValue<glm::vec4>(tweens, std::move(get), std::move(set), end, duration);
}

TweenHandle ToQuat(TweenManager& tweens, Getter<glm::quat> get, Setter<glm::quat> set, glm::quat end,
                   float duration) {
  return ToQuat(tweens, std::move(get), std::move(set), [end] { return end; }, duration);
}

TweenHandle ToQuat(TweenManager& tweens, Getter<glm::quat> get, Setter<glm::quat> set,
                   std::function<glm::quat()> endAtStart, float duration) {
  struct Rot {
    Getter<glm::quat> get;
    Setter<glm::quat> set;
    std::function<glm::quat()> endAtStart;
    glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat end{1.0f, 0.0f, 0.0f, 0.0f};
  };
  auto r = std::make_shared<Rot>(Rot{std::move(get), std::move(set), std::move(endAtStart)});
  return tweens.Create(
      duration,
      [r] {
        // slerp expects unit quaternions. The end is requested here as well, after the start is
        // read, so it can depend on the state at the moment the tween begins.
        r->start = glm::normalize(r->get());
        r->end = glm::normalize(r->endAtStart());
      },
      [r](float e) {
        // Exact ends bypass slerp, so they are set without rounding from it. Overshooting progress
        // takes the last branch and turns beyond the end.
        if (e == 0.0f) {
          r->set(r->start);
        } else if (e == 1.0f) {
          r->set(r->end);
        } else {
          r->set(glm::normalize(glm::slerp(r->start, r->end, e)));
        }
      });
}

TweenHandle PunchVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 punch,
                      float duration, int vibrato, float elasticity) {
  auto path = std::make_shared<Path>();
  path->get = std::move(get);
  path->set = std::move(set);
  // At least two swings, so that there is one in each direction.
  const int swings = SwingCount(duration, vibrato, 2);
  const float back = std::clamp(elasticity, 0.0f, 1.0f);
  path->keys.push_back(glm::vec3(0.0f));
  for (int i = 0; i < swings; ++i) {
    // The reach shrinks linearly and odd swings are also scaled by `back`. Four swings with
    // elasticity 0.5 give punch times 1, -0.375, 0.5, -0.125. With elasticity 0 the odd keys are
    // zero, so the value returns to the start without passing it.
    const float reach = static_cast<float>(swings - i) / static_cast<float>(swings);
    path->keys.push_back(i % 2 == 0 ? punch * reach : -punch * (reach * back));
  }
  path->keys.push_back(glm::vec3(0.0f));
  return PathTween(tweens, std::move(path), duration);
}

TweenHandle ShakeVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, float duration,
                      glm::vec3 strength, int vibrato, float randomness, bool fadeOut, Random& random) {
  auto path = std::make_shared<Path>();
  path->get = std::move(get);
  path->set = std::move(set);
  const int swings = SwingCount(duration, vibrato, 1);
  // At 0 the shake runs back and forth along one line; larger values let it change direction more.
  const float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
  path->keys.push_back(glm::vec3(0.0f));
  // `random` is used only while the keys are built and is not captured, so it need not outlive
  // this call.
  glm::vec3 direction = random.OnUnitSphere();
  for (int i = 0; i < swings; ++i) {
    if (i > 0) {
      // Back across the start, turned by a random angle up to the randomness.
      const glm::vec3 backward = -direction;
      // The turn is drawn before the axis; swapping the two would change the shake a given random
      // sequence produces.
      const float turn = random.Range(0.0f, maxTurn);
      const glm::vec3 axis = RandomPerpendicular(backward, random);
      // The axis is perpendicular to `backward`, so the direction moves by the full turn.
      // Normalising stops rounding errors from building up, since each swing starts from the
      // previous one.
      direction = glm::normalize(glm::angleAxis(turn, axis) * backward);
    }
    // Four fading swings get 1, 0.75, 0.5 and 0.25; the zero key added after the loop brings the
    // value to rest.
    const float fade = fadeOut ? static_cast<float>(swings - i) / static_cast<float>(swings) : 1.0f;
    // Strength scales each axis separately and goes only into the key, leaving `direction` a unit
    // vector for the next swing.
    path->keys.push_back(direction * strength * fade);
  }
  path->keys.push_back(glm::vec3(0.0f));
  return PathTween(tweens, std::move(path), duration);
}

TweenHandle ShakeVec3(TweenManager& tweens, Getter<glm::vec3> get, Setter<glm::vec3> set, float duration,
                      float strength, int vibrato, float randomness, bool fadeOut, Random& random) {
  return ShakeVec3(tweens, std::move(get), std::move(set), duration, glm::vec3(strength), vibrato, randomness,
                   fadeOut, random);
}

}  // namespace dovra
