#include "bot/bomb_aim.h"

#include <cmath>

namespace dovra::bot {

namespace {

// Seconds of fall from `height` above the ground with the vertical speed `vy` (up positive).
float FallTime(float vy, float height) {
  const float disc = vy * vy + 2.0f * kGravity * height;
  return disc < 0.0f ? -1.0f : (vy + std::sqrt(disc)) / kGravity;
}

// Ground distance covered at the elevation `a` (radians) from `height`, and the time it takes.
float Range(float a, float height, float& time) {
  time = FallTime(kBombSpeed * std::sin(a), height);
  return kBombSpeed * std::cos(a) * time;
}

}  // namespace

std::optional<BombDrop> BombImpact(const Vec3& from, const Vec3& dir, float groundY) {
  const float len = glm::length(dir);
  const float height = from.y - groundY;
  if (len < 1e-6f || height <= 0.0f) return std::nullopt;
  const Vec3 v = dir / len * kBombSpeed;
  const float t = FallTime(v.y, height);
  if (t <= 0.0f) return std::nullopt;
  return BombDrop{dir / len, t, Vec3(from.x + v.x * t, groundY, from.z + v.z * t)};
}

std::optional<BombDrop> BombLead(const Vec3& from, const Vec3& target, const Vec3& velocity, float maxElevationDeg,
                                 float slack) {
  const float height = from.y - target.y;
  if (height <= 0.0f) return std::nullopt;
  const float lo = glm::radians(-89.0f), hi = glm::radians(maxElevationDeg);
  float t = 0.0f;
  const float reach = Range(hi, height, t);
  Vec3 at = target;
  BombDrop drop;
  // The target moves on while the bomb falls: aim where it will be, a few times over.
  float time = FallTime(0.0f, height);
  for (int pass = 0; pass < 4; ++pass) {
    at = target + Vec3(velocity.x, 0.0f, velocity.z) * time;
    const Vec2 flat(at.x - from.x, at.z - from.z);
    const float distance = glm::length(flat);
    if (distance > reach + slack) return std::nullopt;
    // The range grows with the elevation over this span: halve toward the distance.
    float a = lo, b = hi;
    for (int i = 0; i < 30; ++i) {
      const float m = 0.5f * (a + b);
      (Range(m, height, t) < distance ? a : b) = m;
    }
    const float e = 0.5f * (a + b);
    Range(e, height, time);
    const Vec2 h = distance > 1e-4f ? flat / distance : Vec2(0.0f, 1.0f);
    drop.dir = Vec3(h.x * std::cos(e), std::sin(e), h.y * std::cos(e));
  }
  drop.time = time;
  drop.point = Vec3(from.x, target.y, from.z) + Vec3(drop.dir.x, 0.0f, drop.dir.z) / std::cos(std::asin(drop.dir.y)) *
                                                     Range(std::asin(drop.dir.y), height, t);
  return drop;
}

}  // namespace dovra::bot
