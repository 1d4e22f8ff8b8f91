#pragma once
// How a dropped bomb flies, as a player learns it by watching a few: it leaves the bomb bay
// along the bay's aim at a fixed speed and falls under gravity. From that, where a bomb
// released now comes down, and which aim brings it down on a slow target at the moment the
// target gets there (a ballistic lead).
#include <optional>

#include "engine/core/math.h"

namespace dovra::bot {

inline constexpr float kBombSpeed = 16.0f;  // m/s along the aim when released
inline constexpr float kGravity = 9.81f;    // m/s²

struct BombDrop {
  Vec3 dir{0.0f};     // the aim to release along (unit)
  float time = 0.0f;  // seconds of fall
  Vec3 point{0.0f};   // where it comes down (on the target's height)
};

// Where a bomb released at `from` along `dir` comes down at the height `groundY`; none when it
// cannot get there (it is released below that height).
std::optional<BombDrop> BombImpact(const Vec3& from, const Vec3& dir, float groundY);

// The aim that brings a bomb down on a target at `target` moving at `velocity` (along the
// ground), with the aim no higher than `maxElevationDeg` (negative: below the horizon). A
// target up to `slack` metres beyond the bomb's reach is still taken (the blast reaches it
// from the nearest point the bomb comes down); none when it is further.
std::optional<BombDrop> BombLead(const Vec3& from, const Vec3& target, const Vec3& velocity, float maxElevationDeg,
                                 float slack = 0.0f);

}  // namespace dovra::bot
